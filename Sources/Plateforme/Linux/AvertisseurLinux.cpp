/*
 * Rings the bell through QApplication, whose instance must exist first.
 */
#include "Plateforme/Linux/AvertisseurLinux.h"

#include <QApplication>

namespace plateforme {

void AvertisseurLinux::biper()
{
    QApplication::beep();
}

} // namespace plateforme
