#include "Plateforme/Linux/SessionXdg.h"

#include "CorvaneCore/Fondations/Fichiers.h"
#include "CorvaneCore/Lecture/Lecture.h"
#include "Version.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <system_error>

#include <pwd.h>
#include <unistd.h>
#include <utmpx.h>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

// Un champ de taille fixe d'utmp : jusqu'au premier octet nul, jamais au-delà du champ.
template <std::size_t N>
QString champ(const char (&octets)[N])
{
    return QString::fromUtf8(QByteArrayView(octets, qsizetype(strnlen(octets, N))));
}

// Un argument de la ligne Exec : entre guillemets dès qu'un caractère réservé s'y trouve, avec
// ", `, $ et \ échappés ; les % doublés pour ne pas passer pour des codes de champ.
QString argumentExec(const QString &argument)
{
    static const QString reserves = u" \t\n\"'\\><~|&;$*?#()`"_s;
    QString resultat;
    bool guillemets = argument.isEmpty();
    for (const QChar c : argument) {
        if (reserves.contains(c))
            guillemets = true;
    }
    for (const QChar c : argument) {
        if (guillemets && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            resultat += u'\\';
        resultat += c;
        if (c == u'%')
            resultat += u'%';
    }
    return guillemets ? u'"' + resultat + u'"' : resultat;
}

// Échappements d'une valeur de type chaîne d'une entrée de bureau, appliqués en dernier.
QString valeurEntree(const QString &valeur)
{
    QString resultat;
    for (const QChar c : valeur) {
        if (c == u'\\')
            resultat += u"\\\\"_s;
        else if (c == u'\n')
            resultat += u"\\n"_s;
        else if (c == u'\t')
            resultat += u"\\t"_s;
        else if (c == u'\r')
            resultat += u"\\r"_s;
        else
            resultat += c;
    }
    return resultat;
}

} // namespace

SessionXdg::SessionXdg(QStringList arguments, QString executable, QString fichierConnexions, QString dossierAutostart)
    : arguments_(std::move(arguments))
    , executable_(std::move(executable))
    , fichierConnexions_(std::move(fichierConnexions))
    , dossierAutostart_(std::move(dossierAutostart))
{}

QString SessionXdg::fichierConnexionsParDefaut()
{
    return QString::fromLatin1(_PATH_UTMPX);
}

QString SessionXdg::dossierAutostartParDefaut()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/autostart"_s;
}

bool SessionXdg::lanceCommeElementDeSession() const
{
    // Le premier argument est le programme lui-même.
    return arguments_.indexOf(optionElementDeSession, 1) >= 1;
}

QString SessionXdg::nomUtilisateur() const
{
    struct passwd entree = {};
    struct passwd *trouvee = nullptr;
    char tampon[4096];
    if (::getpwuid_r(::geteuid(), &entree, tampon, sizeof tampon, &trouvee) == 0 && trouvee && trouvee->pw_name)
        return QString::fromLocal8Bit(trouvee->pw_name);
    return qEnvironmentVariable("USER");
}

QList<Session::Connexion> SessionXdg::connexions() const
{
    QList<Connexion> liste;
    // Lue d'une traite par le lecteur des fichiers d'autres programmes plutôt que par getutxent, dont la
    // base est un état global de la glibc : une suite d'enregistrements de taille fixe, un reste
    // incomplet à la fin ignoré comme la glibc le fait.
    const corvane::Lecture<QByteArray> lue = corvane::LecteurFichiers::lire(fichierConnexions_);
    if (!std::holds_alternative<QByteArray>(lue))
        return liste;
    const QByteArray &octets = std::get<QByteArray>(lue);
    constexpr qsizetype taille = sizeof(struct utmpx);
    for (qsizetype debut = 0; debut + taille <= octets.size(); debut += taille) {
        struct utmpx enregistrement;
        std::memcpy(&enregistrement, octets.constData() + debut, sizeof enregistrement);
        if (enregistrement.ut_type != USER_PROCESS)
            continue;
        liste.append({champ(enregistrement.ut_user), ligneDeConsole(champ(enregistrement.ut_line)),
                      qint64(enregistrement.ut_tv.tv_sec), qint32(enregistrement.ut_tv.tv_usec)});
    }
    return liste;
}

bool SessionXdg::ligneDeConsole(QStringView ligne)
{
    static const QRegularExpression console(u"^(console|tty[0-9]+|:[0-9]+(\\.[0-9]+)?)$"_s);
    return console.match(ligne.toString()).hasMatch();
}

QString SessionXdg::cheminEntree() const
{
    return dossierAutostart_ + u'/' + QString::fromLatin1(corvane::version::identifiant) + u".desktop"_s;
}

QString SessionXdg::entree() const
{
    const QString exec = argumentExec(executable_) + u' ' + optionElementDeSession.toString();
    const QStringList lignes{
        u"[Desktop Entry]"_s,
        u"Type=Application"_s,
        u"Name="_s + QString::fromLatin1(corvane::version::nom),
        u"Exec="_s + valeurEntree(exec),
        u"Terminal=false"_s,
        u"X-GNOME-Autostart-enabled=true"_s,
    };
    return lignes.join(u'\n') + u'\n';
}

void SessionXdg::reglerElementDeSession(bool inscrire)
{
    const QString chemin = cheminEntree();
    if (inscrire) {
        corvane::Fichiers::creerDossiers(dossierAutostart_);
        corvane::Fichiers::ecrireAtomique(chemin, entree().toUtf8());
        return;
    }
    if (::unlink(QFile::encodeName(chemin).constData()) != 0 && errno != ENOENT) {
        const int code = errno;
        throw corvane::ErreurFichier(code, chemin,
                                     u"suppression de « %1 » impossible : "_s.arg(chemin) +
                                         QString::fromStdString(std::system_category().message(code)));
    }
}

bool SessionXdg::elementDeSessionInscrit() const
{
    return QFileInfo::exists(cheminEntree());
}

} // namespace plateforme
