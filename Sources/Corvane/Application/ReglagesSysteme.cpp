#include "Corvane/Application/ReglagesSysteme.h"

#include "CorvaneCore/Fondations/Journal.h"

using namespace Qt::StringLiterals;

namespace corvane {

ReglagesSysteme::ReglagesSysteme(plateforme::PanneauxSysteme &panneaux)
    : panneaux_(panneaux)
{}

const QUrl &ReglagesSysteme::siri()
{
    static const QUrl adresse(u"x-apple.systempreferences:com.apple.Siri-Settings.extension"_s);
    return adresse;
}

const QUrl &ReglagesSysteme::clavier()
{
    static const QUrl adresse(u"x-apple.systempreferences:com.apple.Keyboard-Settings.extension"_s);
    return adresse;
}

const QUrl &ReglagesSysteme::accueil()
{
    static const QUrl adresse(u"x-apple.systempreferences:"_s);
    return adresse;
}

const QUrl &ReglagesSysteme::accesComplet()
{
    static const QUrl adresse(u"x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"_s);
    return adresse;
}

const QUrl &ReglagesSysteme::accessibilite()
{
    static const QUrl adresse(u"x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"_s);
    return adresse;
}

const QUrl &ReglagesSysteme::ouvertureSession()
{
    static const QUrl adresse(u"x-apple.systempreferences:com.apple.LoginItems-Settings.extension"_s);
    return adresse;
}

bool ReglagesSysteme::ouvrir(const QUrl &adresse)
{
    if (panneaux_.ouvrir(adresse))
        return true;
    // Le bureau n'a pas ce panneau (sous Linux, aucun) : l'appelant suit son chemin d'échec, ce n'est pas une erreur.
    qCInfo(Journal::general, "Réglages Système : panneau %s refusé, accueil ouvert",
           qUtf8Printable(adresse.toString(QUrl::FullyEncoded)));
    return panneaux_.ouvrir(accueil());
}

} // namespace corvane
