/*
 * Looks up single keys in GTK settings files and derives from them whether the desktop asks for a
 * dark appearance. Each lookup goes back to the file, and nothing is kept here between calls. The
 * appearance search follows the caller's file order, so an earlier file wins, separately for the
 * dark preference and the theme name.
 */
#include "Plateforme/Linux/ReglagesGtk.h"

#include "CorvaneCore/Lecture/Lecture.h"
#include "Plateforme/Linux/FichiersCles.h"

using namespace Qt::StringLiterals;

namespace plateforme::ReglagesGtk {

namespace {

// Des fichiers de réglages : un plus gros n'est pas lu.
constexpr qint64 tailleMaximale = 256 * 1024;

std::optional<QString> contenu(const QString &chemin)
{
    const corvane::Lecture<QByteArray> octets = corvane::LecteurFichiers::lire(chemin, tailleMaximale);
    if (!std::holds_alternative<QByteArray>(octets))
        return std::nullopt;
    return QString::fromUtf8(std::get<QByteArray>(octets));
}

QString sansGuillemets(QStringView valeur)
{
    valeur = valeur.trimmed();
    // The size test keeps a lone quote from counting as both ends; "Adwaita" in quotes gives
    // Adwaita, while mismatched quotes stay.
    if (valeur.size() >= 2 && (valeur.front() == u'"' || valeur.front() == u'\'') && valeur.back() == valeur.front())
        valeur = valeur.mid(1, valeur.size() - 2);
    return valeur.trimmed().toString();
}

// Un booléen de GTK : « 1 » ou « true », en toute casse.
bool vrai(const QString &valeur)
{
    return valeur == u"1" || valeur.compare(u"true", Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<QString> valeur(const QString &chemin, QStringView cle)
{
    const auto texte = contenu(chemin);
    if (!texte)
        return std::nullopt;
    const bool ini = chemin.endsWith(u".ini"_s);
    // An .ini file must enter [Settings] before a key counts; in other files groups are ignored.
    bool dansSettings = !ini;
    std::optional<QString> lue;
    for (const FichiersCles::Ligne &ligne : FichiersCles::lignes(*texte)) {
        if (ligne.groupe) {
            if (ini)
                dansSettings = *ligne.groupe == u"Settings";
        } else if (dansSettings && ligne.cle == cle) {
            // No early exit: a later line with the same key replaces this value, so the last one
            // wins.
            lue = sansGuillemets(ligne.valeur);
        }
    }
    return lue;
}

ApparenceBureau::Preference apparence(const QStringList &fichiers)
{
    std::optional<QString> preferenceSombre;
    std::optional<QString> theme;
    for (const QString &fichier : fichiers) {
        if (preferenceSombre && theme)
            break;
        // GTK 2 n'a pas de préférence sombre.
        if (!fichier.endsWith(u"/settings.ini"_s))
            continue;
        if (!preferenceSombre)
            preferenceSombre = valeur(fichier, u"gtk-application-prefer-dark-theme");
        if (!theme)
            theme = valeur(fichier, u"gtk-theme-name");
    }
    // Either sign is enough: a preference of 0 does not cancel a theme named Adwaita-dark.
    const bool sombre =
        (preferenceSombre && vrai(*preferenceSombre)) || (theme && theme->endsWith(u"-dark"_s, Qt::CaseInsensitive));
    return sombre ? ApparenceBureau::Preference::sombre : ApparenceBureau::Preference::aucune;
}

} // namespace plateforme::ReglagesGtk
