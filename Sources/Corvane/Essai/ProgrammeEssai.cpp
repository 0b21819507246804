/*
 * Builds the application through the factory on the first call to demarrer and hands back that
 * same instance on later calls.
 */
#include "Corvane/Essai/ProgrammeEssai.h"

namespace corvane {

ProgrammeEssai::ProgrammeEssai(plateforme::Systeme &systeme, Fabrique fabrique)
    : systeme_(systeme)
    , fabrique_(std::move(fabrique))
{}

ProgrammeEssai::~ProgrammeEssai() = default;

PortApplication &ProgrammeEssai::demarrer(const PortApplication::Parametres &parametres)
{
    if (!application_)
        application_ = fabrique_(parametres);
    return *application_;
}

} // namespace corvane
