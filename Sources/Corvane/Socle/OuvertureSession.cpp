/*
 * Passes the switch straight to a borrowed session, which must outlive this object.
 */
#include "Corvane/Socle/OuvertureSession.h"

namespace corvane {

OuvertureSession::OuvertureSession(plateforme::Session &session)
    : session_(session)
{}

void OuvertureSession::regler(bool actif)
{
    session_.reglerElementDeSession(actif);
}

} // namespace corvane
