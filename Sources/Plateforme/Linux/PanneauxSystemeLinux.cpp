/*
 * Finds and starts the desktop's own keyboard settings program. The desktop string is split on
 * colons, each name selects a fixed list of candidates, and the first candidate the injected
 * lookup resolves to a path is kept. The availability query and the launch both go through this
 * search, which is redone at each call.
 */
#include "Plateforme/Linux/PanneauxSystemeLinux.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <array>
#include <span>
#include <utility>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

struct Candidat
{
    const char16_t *executable;
    // Null when the program is started without arguments, as for the Xfce entries.
    const char16_t *argument;
};

// Par bureau, dans l'ordre d'essai. Sous Xfce, Alt+Espace est au gestionnaire de fenêtres : ses raccourcis sont dans
// ses réglages à lui, ceux du clavier n'ont que les applications.
constexpr std::array gnome{Candidat{u"gnome-control-center", u"keyboard"}};
constexpr std::array kde{Candidat{u"systemsettings", u"kcm_keys"}, Candidat{u"systemsettings5", u"kcm_keys"},
                         Candidat{u"kcmshell6", u"kcm_keys"}, Candidat{u"kcmshell5", u"kcm_keys"}};
constexpr std::array xfce{Candidat{u"xfwm4-settings", nullptr}, Candidat{u"xfce4-keyboard-settings", nullptr}};

// The span views constant arrays that live as long as the program, so it can be returned safely by
// value. An unknown name gives an empty span, which the caller's loop simply passes over.
std::span<const Candidat> candidats(const QString &nom)
{
    if (nom.compare(u"GNOME"_s, Qt::CaseInsensitive) == 0)
        return gnome;
    if (nom.compare(u"KDE"_s, Qt::CaseInsensitive) == 0)
        return kde;
    if (nom.compare(u"XFCE"_s, Qt::CaseInsensitive) == 0)
        return xfce;
    return {};
}

} // namespace

PanneauxSystemeLinux::PanneauxSystemeLinux(QString bureau, Trouver trouver)
    : bureau_(std::move(bureau))
    , trouver_(std::move(trouver))
{}

QString PanneauxSystemeLinux::dansLePath(const QString &nom)
{
    return QStandardPaths::findExecutable(nom);
}

QString PanneauxSystemeLinux::courant()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP");
}

std::optional<PanneauxSystemeLinux::Programme> PanneauxSystemeLinux::reglagesClavier() const
{
    // « ubuntu:GNOME » : le premier nom connu l'emporte.
    for (const QString &nom : bureau_.split(u':', Qt::SkipEmptyParts)) {
        // A known desktop with none of its programs found does not end the search: with "XFCE:KDE"
        // and no Xfce program present, the KDE list is tried next.
        for (const Candidat &candidat : candidats(nom.trimmed())) {
            const QString chemin = trouver_(QString::fromUtf16(candidat.executable));
            if (chemin.isEmpty())
                continue;
            Programme programme{chemin, {}};
            // Without this test, a null argument would become an empty string passed to the
            // program.
            if (candidat.argument)
                programme.arguments.append(QString::fromUtf16(candidat.argument));
            return programme;
        }
    }
    return std::nullopt;
}

bool PanneauxSystemeLinux::a(Panneau panneau) const
{
    return panneau == Panneau::clavier && reglagesClavier().has_value();
}

bool PanneauxSystemeLinux::ouvrir(Panneau panneau)
{
    if (panneau != Panneau::clavier)
        return false;
    // Searched again here, so callers need not have called a() first.
    const std::optional<Programme> programme = reglagesClavier();
    if (!programme)
        return false;
    QProcess processus;
    processus.setProgram(programme->executable);
    processus.setArguments(programme->arguments);
    processus.setStandardInputFile(QProcess::nullDevice());
    // Detached, the program outlives this local QProcess; the result tells only whether it
    // started, not how it ended.
    return processus.startDetached();
}

} // namespace plateforme
