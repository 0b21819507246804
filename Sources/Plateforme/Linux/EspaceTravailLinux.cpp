#include "Plateforme/Linux/EspaceTravailLinux.h"

#include "Plateforme/Linux/CatalogueXdg.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

bool separateur(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Hors guillemets, ces caractères rendraient l'argument ambigu : l'entrée aurait dû le mettre entre guillemets.
bool reserve(QChar c)
{
    return QStringView(u"\"'\\><~|&;$*?#()`").contains(c);
}

QString cite(QChar c)
{
    return u"« "_s + c + u" »"_s;
}

// Les mots de la ligne, guillemets défaits ; la faute sinon.
std::variant<QStringList, QString> decouper(QStringView exec)
{
    QStringList mots;
    const qsizetype n = exec.size();
    qsizetype i = 0;
    while (true) {
        while (i < n && separateur(exec[i]))
            ++i;
        if (i == n)
            return mots;
        QString mot;
        if (exec[i] == u'"') {
            // Un argument entre guillemets l'est en entier ; « " », « ` », « $ » et « \ » y sont protégés par « \ ».
            ++i;
            bool ferme = false;
            while (i < n) {
                const QChar c = exec[i];
                if (c == u'"') {
                    ferme = true;
                    ++i;
                    break;
                }
                if (c == u'\\') {
                    if (i + 1 == n || !QStringView(u"\"`$\\").contains(exec[i + 1]))
                        return u"« \\ » qui ne protège rien entre guillemets"_s;
                    mot += exec[i + 1];
                    i += 2;
                    continue;
                }
                if (c == u'`' || c == u'$')
                    return cite(c) + u" non protégé entre guillemets"_s;
                mot += c;
                ++i;
            }
            if (!ferme)
                return u"guillemet non fermé"_s;
            if (i < n && !separateur(exec[i]))
                return u"texte collé à un argument entre guillemets"_s;
        } else {
            while (i < n && !separateur(exec[i])) {
                if (reserve(exec[i]))
                    return cite(exec[i]) + u" hors guillemets"_s;
                mot += exec[i];
                ++i;
            }
        }
        mots.append(mot);
    }
}

struct Champs
{
    QString icone;
    QString nom;
    QString chemin;
};

// Les codes de champ, développés une seule fois : ce qu'ils insèrent n'est pas relu. Sans fichier à ouvrir,
// les codes de fichiers et d'adresses partent, comme les codes dépréciés ; un argument qui n'était fait que de
// codes vides disparaît.
std::variant<QStringList, QString> developper(const QStringList &mots, const Champs &champs)
{
    QStringList arguments;
    for (const QString &mot : mots) {
        if (mot == u"%i"_s) {
            if (!champs.icone.isEmpty())
                arguments << u"--icon"_s << champs.icone;
            continue;
        }
        QString developpe;
        bool code = false;
        for (qsizetype j = 0; j < mot.size(); ++j) {
            if (mot[j] != u'%') {
                developpe += mot[j];
                continue;
            }
            if (j + 1 == mot.size())
                return u"« % » seul en fin d'argument"_s;
            const QChar lettre = mot[++j];
            switch (lettre.unicode()) {
            case '%':
                developpe += u'%';
                break;
            case 'f':
            case 'F':
            case 'u':
            case 'U':
            case 'd':
            case 'D':
            case 'n':
            case 'N':
            case 'v':
            case 'm':
            case 'i':
                code = true;
                break;
            case 'c':
                code = true;
                developpe += champs.nom;
                break;
            case 'k':
                code = true;
                developpe += champs.chemin;
                break;
            default:
                // Un code inconnu rend toute la ligne invalide.
                return u"code de champ inconnu « %"_s + lettre + u" »"_s;
            }
        }
        if (code && developpe.isEmpty())
            continue;
        arguments.append(developpe);
    }
    return arguments;
}

// Un terminal et l'option après laquelle tout le reste est la commande et ses arguments, un par mot : aucun
// d'eux ne la relit comme une ligne de shell. Sans option, la commande suit directement.
struct Terminal
{
    QStringView programme;
    QStringView option;
    // Le bureau (XDG_CURRENT_DESKTOP) dont c'est le terminal ; vide pour aucun.
    QStringView bureau;
};

constexpr Terminal terminaux[] = {
    {u"x-terminal-emulator", u"-e", {}},
    {u"xdg-terminal-exec", {}, {}},
    {u"gnome-terminal", u"--", u"GNOME"},
    {u"konsole", u"-e", u"KDE"},
    {u"xfce4-terminal", u"-x", u"XFCE"},
    {u"mate-terminal", u"-x", u"MATE"},
    {u"xterm", u"-e", {}},
};

// Les terminaux dans l'ordre où on les essaie : les deux choix du système, ceux des bureaux de la session, puis
// les autres.
QList<const Terminal *> ordreTerminaux(QStringView bureaux)
{
    QList<const Terminal *> ordre{&terminaux[0], &terminaux[1]};
    for (const QStringView bureau : bureaux.split(u':', Qt::SkipEmptyParts)) {
        for (const Terminal &terminal : terminaux) {
            if (!terminal.bureau.isEmpty() && bureau.compare(terminal.bureau, Qt::CaseInsensitive) == 0 &&
                !ordre.contains(&terminal))
                ordre.append(&terminal);
        }
    }
    for (const Terminal &terminal : terminaux) {
        if (!ordre.contains(&terminal))
            ordre.append(&terminal);
    }
    return ordre;
}

// Sans ouvreur ni navigateur, Qt écrit son échec sur les erreurs, l'adresse avec ; l'avis le dit déjà à qui l'attend,
// et la raison va au journal d'info. Le temps d'un appel à Qt, ses lignes d'échec d'ouverture ne passent pas ; les
// autres suivent l'aiguillage d'avant.
class SansEchecDeQt
{
public:
    SansEchecDeQt() { precedent_ = qInstallMessageHandler(&filtrer); }
    ~SansEchecDeQt() { qInstallMessageHandler(precedent_); }
    SansEchecDeQt(const SansEchecDeQt &) = delete;
    SansEchecDeQt &operator=(const SansEchecDeQt &) = delete;

    // Les débuts des lignes que Qt écrit quand il ne trouve rien pour ouvrir, ou que son lancement échoue.
    static bool estEchecDOuverture(const QString &message)
    {
        return message.startsWith(u"Unable to detect a web browser to launch"_s) ||
               message.startsWith(u"Unable to detect a launcher for"_s) || message.startsWith(u"Launch failed"_s);
    }

private:
    static void filtrer(QtMsgType niveau, const QMessageLogContext &contexte, const QString &message)
    {
        if (estEchecDOuverture(message))
            return;
        if (precedent_)
            precedent_(niveau, contexte, message);
    }

    static inline QtMessageHandler precedent_ = nullptr;
};

std::optional<QString> demarrer(const EspaceTravailLinux::Lancement &lancement)
{
    QProcess processus;
    processus.setProgram(lancement.programme);
    processus.setArguments(lancement.arguments);
    EspaceTravailLinux::commeLeBureau(processus, lancement.dossier);
    if (processus.startDetached())
        return std::nullopt;
    return u"impossible de lancer « "_s + lancement.programme + u" » : "_s + processus.errorString();
}

} // namespace

bool EspaceTravailLinux::ouvrir(const corvane::Adresse &adresse, EchecOuverture echec)
{
    const bool attendu = bool(echec);
    auto dire = [echec = std::move(echec)](RefusOuverture::Cause cause, const QString &raison) {
        if (echec)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [echec, cause, raison] {
                    echec(RefusOuverture{cause, raison});
                },
                Qt::QueuedConnection);
    };
    const QString ouvreur = QStandardPaths::findExecutable(u"xdg-open"_s);
    if (ouvreur.isEmpty()) {
        bool ouvert = false;
        {
            const SansEchecDeQt silence;
            ouvert = QDesktopServices::openUrl(adresse.versQUrl());
        }
        if (ouvert)
            return true;
        // Qui attend l'échec apprend que l'ouvreur manque ; les autres n'ont que le refus.
        if (!attendu)
            return false;
        dire(RefusOuverture::Cause::sansOuvreur, u"xdg-open est introuvable"_s);
        return true;
    }
    // Un navigateur que l'ouvreur démarre peut tourner sous lui longtemps : il reste notre enfant jusque-là,
    // et seul son code de fin dit s'il a trouvé de quoi ouvrir.
    auto *processus = new QProcess(QCoreApplication::instance());
    processus->setProgram(ouvreur);
    processus->setArguments({adresse.estFichier() ? adresse.cheminFichier() : adresse.texte()});
    commeLeBureau(*processus, {});
    QObject::connect(processus, &QProcess::finished, processus,
                     [processus, dire](int code, QProcess::ExitStatus statut) {
                         if (statut != QProcess::NormalExit)
                             dire(RefusOuverture::Cause::autre, u"xdg-open s'est arrêté en cours"_s);
                         else if (code != 0)
                             dire(causeDeLOuvreur(code), u"xdg-open a fini sur le code %1"_s.arg(code));
                         processus->deleteLater();
                     });
    QObject::connect(processus, &QProcess::errorOccurred, processus, [processus, dire](QProcess::ProcessError faute) {
        if (faute != QProcess::FailedToStart)
            return;
        dire(RefusOuverture::Cause::autre, u"impossible de lancer xdg-open : "_s + processus->errorString());
        processus->deleteLater();
    });
    processus->start();
    return true;
}

RefusOuverture::Cause EspaceTravailLinux::causeDeLOuvreur(int code)
{
    // Les codes de fin de xdg-open : 2, un fichier absent ; 3, aucun outil pour ce genre de fichier ou d'adresse.
    switch (code) {
    case 2:
        return RefusOuverture::Cause::introuvable;
    case 3:
        return RefusOuverture::Cause::sansProgramme;
    default:
        return RefusOuverture::Cause::autre;
    }
}

void EspaceTravailLinux::lancerAppli(const corvane::Adresse &emplacement, FinLancement fin)
{
    std::optional<QString> erreur;
    if (!emplacement.estFichier()) {
        erreur = emplacement.texte() + u" n'est pas un emplacement de fichier"_s;
    } else {
        Preparation preparation = preparer(emplacement.cheminFichier());
        if (auto *lancement = std::get_if<Lancement>(&preparation))
            preparation = resoudre(std::move(*lancement));
        if (auto *lancement = std::get_if<Lancement>(&preparation))
            preparation = dansUnTerminal(
                std::move(*lancement), [](const QString &nom) { return QStandardPaths::findExecutable(nom); },
                qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
        if (const auto *lancement = std::get_if<Lancement>(&preparation))
            erreur = demarrer(*lancement);
        else
            erreur = std::get<QString>(preparation);
    }
    // Jamais pendant l'appel : l'appelant a fini son tour quand l'issue arrive.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [fin = std::move(fin), erreur] { fin(erreur); }, Qt::QueuedConnection);
}

EspaceTravailLinux::Preparation EspaceTravailLinux::preparer(const QString &chemin)
{
    if (chemin.endsWith(u".desktop"_s)) {
        const auto lue = CatalogueXdg::lireFichierEntree(chemin);
        if (const auto *raison = std::get_if<QString>(&lue))
            return *raison;
        return preparerEntree(std::get<QHash<QString, QString>>(lue), chemin);
    }
    const QFileInfo info(chemin);
    if (info.isFile() && info.isExecutable())
        return Lancement{chemin, {}, {}};
    return chemin + u" n'est ni une entrée de bureau ni un programme"_s;
}

EspaceTravailLinux::Preparation EspaceTravailLinux::preparerEntree(const QHash<QString, QString> &cles,
                                                                   const QString &chemin)
{
    const QString type = cles.value(u"Type"_s).trimmed();
    if (type != u"Application"_s)
        return chemin + u" ne décrit pas une application (Type="_s + type + u')';
    const QString exec = cles.value(u"Exec"_s);
    if (exec.trimmed().isEmpty())
        return chemin + u" n'a pas de ligne Exec"_s;

    const auto mots = decouper(exec);
    if (const auto *faute = std::get_if<QString>(&mots))
        return u"ligne Exec invalide dans "_s + chemin + u" : "_s + *faute;
    const auto arguments =
        developper(std::get<QStringList>(mots), Champs{cles.value(u"Icon"_s).trimmed(), cles.value(u"Name"_s), chemin});
    if (const auto *faute = std::get_if<QString>(&arguments))
        return u"ligne Exec invalide dans "_s + chemin + u" : "_s + *faute;

    QStringList liste = std::get<QStringList>(arguments);
    if (liste.isEmpty() || liste.constFirst().isEmpty())
        return u"ligne Exec sans programme dans "_s + chemin;
    Lancement lancement;
    lancement.programme = liste.takeFirst();
    lancement.arguments = std::move(liste);
    lancement.dossier = cles.value(u"Path"_s);
    lancement.terminal = cles.value(u"Terminal"_s).trimmed() == u"true"_s;
    return lancement;
}

void EspaceTravailLinux::commeLeBureau(QProcess &processus, const QString &dossier)
{
    processus.setWorkingDirectory(dossier.isEmpty() ? QDir::homePath() : dossier);
    processus.setStandardInputFile(QProcess::nullDevice());
    processus.setStandardOutputFile(QProcess::nullDevice());
    processus.setStandardErrorFile(QProcess::nullDevice());
}

EspaceTravailLinux::Preparation EspaceTravailLinux::resoudre(Lancement lancement)
{
    const std::optional<QString> programme = CatalogueXdg::programme(lancement.programme);
    if (!programme)
        return u"impossible de lancer « "_s + lancement.programme +
               u" » : ce n'est pas un programme installé (ni chemin absolu d'un exécutable, ni nom du PATH)"_s;
    lancement.programme = *programme;
    return lancement;
}

EspaceTravailLinux::Preparation EspaceTravailLinux::dansUnTerminal(Lancement lancement, const Chercheur &chercher,
                                                                   QStringView bureaux)
{
    if (!lancement.terminal)
        return lancement;
    for (const Terminal *terminal : ordreTerminaux(bureaux)) {
        const QString chemin = chercher(terminal->programme.toString());
        if (chemin.isEmpty())
            continue;
        QStringList arguments;
        if (!terminal->option.isEmpty())
            arguments.append(terminal->option.toString());
        arguments.append(lancement.programme);
        arguments.append(lancement.arguments);
        return Lancement{chemin, arguments, lancement.dossier, false};
    }
    return u"aucun terminal pour lancer « "_s + lancement.programme +
           u" » : installez-en un (x-terminal-emulator, xterm…)"_s;
}

} // namespace plateforme
