#include "Corvane/Essai/EssaiAlfred.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// L'argument qui suit le premier argument égal à `interrupteur`, tel quel, même s'il commence par « -- ».
std::optional<QString> valeurApres(const QStringList &arguments, QStringView interrupteur)
{
    const qsizetype i = arguments.indexOf(interrupteur);
    if (i < 0 || i + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(i + 1);
}

} // namespace

std::optional<EssaiAlfred> EssaiAlfred::depuis(const QStringList &arguments)
{
    // Le chemin du programme n'est jamais un interrupteur.
    const QStringList liste = arguments.mid(1);
    const qsizetype position = liste.indexOf(u"--essai-alfred");
    if (position < 0 || position + 1 >= liste.size())
        return std::nullopt;
    EssaiAlfred essai;
    essai.scenario = liste.at(position + 1);
    // L'argument libre est celui qui suit le nom du scénario de « --essai-alfred », pas un mot pareil plus tôt
    // (la valeur d'un autre interrupteur) ; tel quel, même s'il commence par « -- ».
    if (position + 2 < liste.size())
        essai.argument = liste.at(position + 2);
    essai.capture = valeurApres(liste, u"--capture");
    if (const std::optional<QString> apparence = valeurApres(liste, u"--apparence")) {
        if (*apparence == u"clair")
            essai.apparence = ApparenceEssai::claire;
        else if (*apparence == u"sombre")
            essai.apparence = ApparenceEssai::sombre;
    }
    if (const std::optional<QString> langue = valeurApres(liste, u"--langue"))
        essai.langue = langueDepuisCode(*langue);
    if (const std::optional<QString> dossier = valeurApres(liste, u"--raccourcis"))
        essai.dossierRaccourcis = QDir::cleanPath(QDir::current().absoluteFilePath(*dossier));
    return essai;
}

} // namespace corvane
