// Le vrai programme sur un bureau X : Xvfb, un gestionnaire de fenêtres et une zone de notification (trayer, qui
// parle XEmbed), avec un dossier personnel à lui.

#include "commun/AttenteProcesseur.h"
#include "commun/BusPrive.h"
#include "commun/ClientChampX11.h"
#include "commun/DescripteursHerites.h"
#include "commun/EcranX11.h"
#include "commun/FlotDeConnexions.h"
#include "commun/LecteurTerminal.h"
#include "commun/MotsImage.h"
#include "commun/Patience.h"
#include "commun/SecretServiceFactice.h"
#include "commun/ServeurX.h"

#include "Corvane/Barre/Mesures.h"
#include "Corvane/Barre/Vues/PanneauBarre.h"
#include "Corvane/Reglages/VueReglages.h"
#include "Corvane/Socle/CharteReglages.h"
#include "Corvane/Socle/OngletReglages.h"
#include "CorvaneCore/Fondations/Langues.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Pages/NavigateursEssai.h"
#include "CorvaneCore/TextesRapides/CarnetTextesRapides.h"
#include "Plateforme/Linux/TouchesGlobalesX11.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPixmap>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Le plus long arrêt de la boucle d'événements d'un autre programme, mesuré du dehors : un fil à lui, sur sa propre
// connexion, envoie à l'une des fenêtres du programme le ping des gestionnaires de fenêtres (_NET_WM_PING), auquel
// Qt répond depuis la boucle, attend la réponse, et recommence toutes les cinq millisecondes. Une réponse encore
// attendue à l'arrêt compte aussi. Sur une machine chargée, le serveur X et la sonde tardent eux aussi : un témoin,
// client de plus qui ne fait que répondre, reçoit chaque ping en même temps, et l'arrêt d'un tour est l'attente du
// programme moins celle du témoin, moins le temps que le fil de la boucle du programme (son processus, que la fenêtre
// dit dans _NET_WM_PID) a passé prêt à tourner sans processeur libre.
class SondePing
{
public:
    explicit SondePing(quint32 fenetre)
        : temoin_([this] { repondre(); })
        , fil_([this, fenetre] { sonder(fenetre); })
    {}
    ~SondePing() { arreter(); }
    SondePing(const SondePing &) = delete;
    SondePing &operator=(const SondePing &) = delete;

    void arreter()
    {
        arret_ = true;
        for (std::thread *fil : {&fil_, &temoin_}) {
            if (fil->joinable())
                fil->join();
        }
    }
    std::chrono::milliseconds pire() const { return std::chrono::milliseconds(pire_.load()); }
    // La plus longue attente d'une réponse du programme, retard du témoin compris.
    std::chrono::milliseconds pireBrut() const { return std::chrono::milliseconds(pireBrut_.load()); }
    int reponses() const { return reponses_.load(); }

private:
    using Horloge = std::chrono::steady_clock;

    static xcb_atom_t atome(xcb_connection_t *cx, const char *nom)
    {
        xcb_intern_atom_reply_t *reponse =
            xcb_intern_atom_reply(cx, xcb_intern_atom(cx, 0, static_cast<quint16>(std::strlen(nom)), nom), nullptr);
        const xcb_atom_t valeur = reponse ? reponse->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reponse);
        return valeur;
    }

    // Le témoin : une fenêtre jamais montrée dont le client renvoie chaque ping à la racine, comme Qt le fait.
    void repondre()
    {
        xcb_connection_t *cx = xcb_connect(nullptr, nullptr);
        const auto fin = qScopeGuard([cx] { xcb_disconnect(cx); });
        if (xcb_connection_has_error(cx)) {
            fenetreTemoin_ = XCB_NONE;
            return;
        }
        const xcb_window_t racine = xcb_setup_roots_iterator(xcb_get_setup(cx)).data->root;
        const xcb_atom_t protocoles = atome(cx, "WM_PROTOCOLS");
        const xcb_window_t fenetre = xcb_generate_id(cx);
        xcb_create_window(cx, XCB_COPY_FROM_PARENT, fenetre, racine, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        std::free(xcb_get_input_focus_reply(cx, xcb_get_input_focus(cx), nullptr));
        fenetreTemoin_ = fenetre;
        while (!arret_ && !xcb_connection_has_error(cx)) {
            pollfd lecture{xcb_get_file_descriptor(cx), POLLIN, 0};
            ::poll(&lecture, 1, 5);
            while (xcb_generic_event_t *evenement = xcb_poll_for_event(cx)) {
                auto *message = reinterpret_cast<xcb_client_message_event_t *>(evenement);
                if ((evenement->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == protocoles) {
                    message->window = racine;
                    xcb_send_event(cx, 0, racine,
                                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                                   reinterpret_cast<const char *>(message));
                }
                std::free(evenement);
            }
            xcb_flush(cx);
        }
    }

    // Le processus qui a créé la fenêtre ; 0 quand elle ne le dit pas.
    static qint64 processusDe(xcb_connection_t *cx, xcb_window_t fenetre, xcb_atom_t nom)
    {
        xcb_get_property_reply_t *reponse =
            xcb_get_property_reply(cx, xcb_get_property(cx, 0, fenetre, nom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        qint64 processus = 0;
        if (reponse && reponse->format == 32 && xcb_get_property_value_length(reponse) >= 4)
            processus = *static_cast<const quint32 *>(xcb_get_property_value(reponse));
        std::free(reponse);
        return processus;
    }

    void sonder(quint32 fenetre)
    {
        while (!arret_ && fenetreTemoin_ == xcb_window_t(-1))
            std::this_thread::yield();
        const xcb_window_t temoin = fenetreTemoin_;
        xcb_connection_t *cx = xcb_connect(nullptr, nullptr);
        const auto fin = qScopeGuard([cx] { xcb_disconnect(cx); });
        if (xcb_connection_has_error(cx) || temoin == XCB_NONE)
            return;
        const xcb_window_t racine = xcb_setup_roots_iterator(xcb_get_setup(cx)).data->root;
        const xcb_atom_t protocoles = atome(cx, "WM_PROTOCOLS");
        const xcb_atom_t ping = atome(cx, "_NET_WM_PING");
        const qint64 processus = processusDe(cx, fenetre, atome(cx, "_NET_WM_PID"));
        const auto enFile = [processus] {
            return processus > 0 ? attenteProcesseur::duFilPrincipal(processus) : std::chrono::nanoseconds(0);
        };
        // La réponse part vers la racine, pour qui y écoute la sous-structure.
        const quint32 masque = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(cx, racine, XCB_CW_EVENT_MASK, &masque);
        quint32 numero = 0;
        while (!arret_) {
            ++numero;
            for (const xcb_window_t cible : {temoin, xcb_window_t(fenetre)}) {
                xcb_client_message_event_t message{};
                message.response_type = XCB_CLIENT_MESSAGE;
                message.format = 32;
                message.window = cible;
                message.type = protocoles;
                message.data.data32[0] = ping;
                message.data.data32[1] = numero;
                message.data.data32[2] = cible;
                xcb_send_event(cx, 0, cible, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
            }
            xcb_flush(cx);
            const auto envoi = Horloge::now();
            const auto fileAvant = enFile();
            qint64 fileProgramme = 0;
            const auto depuisEnvoi = [&] {
                return std::chrono::duration_cast<std::chrono::milliseconds>(Horloge::now() - envoi).count();
            };
            std::optional<qint64> attenteTemoin;
            std::optional<qint64> attenteProgramme;
            while (!(attenteProgramme && attenteTemoin) && !arret_ && !xcb_connection_has_error(cx)) {
                pollfd lecture{xcb_get_file_descriptor(cx), POLLIN, 0};
                ::poll(&lecture, 1, 5);
                while (xcb_generic_event_t *evenement = xcb_poll_for_event(cx)) {
                    const auto *reponse = reinterpret_cast<const xcb_client_message_event_t *>(evenement);
                    if ((evenement->response_type & 0x7f) == XCB_CLIENT_MESSAGE && reponse->type == protocoles &&
                        reponse->data.data32[0] == ping && reponse->data.data32[1] == numero) {
                        std::optional<qint64> &attente =
                            reponse->data.data32[2] == temoin ? attenteTemoin : attenteProgramme;
                        attente = attente.value_or(depuisEnvoi());
                    }
                    std::free(evenement);
                }
                if (!attenteProgramme)
                    fileProgramme = std::chrono::duration_cast<std::chrono::milliseconds>(enFile() - fileAvant).count();
                // Tant que le témoin n'a pas répondu, le retard est encore celui de tous.
                const qint64 programme = attenteProgramme.value_or(depuisEnvoi());
                pireBrut_ = std::max<qint64>(pireBrut_, programme);
                pire_ = std::max<qint64>(pire_, programme - attenteTemoin.value_or(programme) - fileProgramme);
            }
            const bool repondu = attenteProgramme.has_value();
            if (!repondu)
                return;
            ++reponses_;
            pollfd pause{-1, 0, 0};
            ::poll(&pause, 1, 5);
        }
    }

    std::atomic<bool> arret_{false};
    std::atomic<xcb_window_t> fenetreTemoin_{xcb_window_t(-1)};
    std::atomic<qint64> pire_{0};
    std::atomic<qint64> pireBrut_{0};
    std::atomic<int> reponses_{0};
    std::thread temoin_;
    std::thread fil_;
};

class PimletX11 : public SurServeurX
{
protected:
    void SetUp() override
    {
        SurServeurX::SetUp();
        if (IsSkipped())
            return;
        ASSERT_FALSE(QStandardPaths::findExecutable(u"trayer"_s).isEmpty()) << "trayer manque (scripts/install-deps)";
        ASSERT_TRUE(maison_.isValid());
        ASSERT_TRUE(serveur().demarrerGestionnaire());
        zone_ = demarrer(u"trayer"_s,
                         {u"--edge"_s, u"top"_s, u"--align"_s, u"right"_s, u"--widthtype"_s, u"pixel"_s, u"--width"_s,
                          u"120"_s, u"--height"_s, u"24"_s},
                         QProcessEnvironment::systemEnvironment());
        ASSERT_TRUE(attendreQue([this] { return arbre().contains(u"(\"panel\" \"trayer\")"_s); }));
    }

    void TearDown() override
    {
        for (auto *processus : {pimlet_.get(), zone_.get()}) {
            if (processus && processus->state() != QProcess::NotRunning) {
                processus->terminate();
                if (!processus->waitForFinished(5000)) {
                    processus->kill();
                    processus->waitForFinished(5000);
                }
            }
        }
    }

    static std::unique_ptr<QProcess> demarrer(const QString &programme, const QStringList &arguments,
                                              const QProcessEnvironment &environnement)
    {
        auto processus = std::make_unique<QProcess>();
        processus->setProcessEnvironment(environnement);
        processus->start(programme, arguments);
        EXPECT_TRUE(processus->waitForStarted(borne::patienceMs)) << programme.toStdString();
        return processus;
    }

    // Le programme, chez lui dans un dossier vide, sans bus de session : la zone de notification est celle
    // du serveur X.
    void lancerPimlet(const QStringList &arguments = {}) { lancerPimletAvec(arguments, {}); }

    // Les préférences d'un utilisateur qui a déjà commencé (pas de fenêtre d'accueil), avec ces valeurs.
    static QJsonObject dejaCommence(QJsonObject valeurs = {})
    {
        valeurs.insert(u"accueilVu"_s, true);
        return valeurs;
    }

    // La touche d'ouverture telle que les préférences la rangent.
    static QJsonObject touche(int codeTouche, int modificateurs, const QString &caractere)
    {
        const QJsonObject valeur{
            {u"codeTouche"_s, codeTouche}, {u"modificateurs"_s, modificateurs}, {u"caractere"_s, caractere}};
        const QByteArray json = QJsonDocument(valeur).toJson(QJsonDocument::Compact);
        return QJsonObject{{u"donnees"_s, QString::fromLatin1(json.toBase64())}};
    }

    // Le texte rapide « zqsig » donné à un Pimlet lancé jusqu'à son icône, et le lecteur de terminal écrit : rend la
    // fenêtre de l'icône, une fenêtre Qt comme les autres, à laquelle Qt répond au ping.
    void lancerAvecSignature(const QString &developpe, const QString &lecteur, quint32 &fenetrePimlet)
    {
        ASSERT_FALSE(QStandardPaths::findExecutable(u"xterm"_s).isEmpty()) << "xterm manque (scripts/install-deps)";
        const QString donnees = maison_.filePath(u".local/share/fr.pimlet.Pimlet"_s);
        ASSERT_TRUE(QDir().mkpath(donnees));
        corvane::CarnetTextesRapides({corvane::TexteRapide{QUuid::createUuid(), u"zqsig"_s, developpe, true}})
            .ecrire(donnees + u"/textes-rapides.json"_s);
        ASSERT_TRUE(ecrireLecteurTerminal(lecteur, false));
        // Une touche libre : prise (Alt+Espace l'est par openbox), elle ouvrirait les réglages, dont la fenêtre,
        // montrée tard sur une machine chargée, prendrait le clavier au terminal.
        lancerPimletAvec({}, avecControleOptionK());
        ASSERT_TRUE(attendreQue([&] { return iconeDansLaZone().has_value(); })) << journal().toStdString();
        fenetrePimlet = ligneDeLIcone().value_or(QString()).trimmed().section(u' ', 0, 0).toUInt(nullptr, 16);
        ASSERT_NE(fenetrePimlet, 0u);
    }

    // Un xterm titré qui écrit dans `fichier` ce qu'il reçoit, au clavier une fois son fichier créé.
    void terminalAuClavier(const QString &titre, const QString &python, const QString &lecteur, const QString &fichier,
                           std::unique_ptr<QProcess> &terminal)
    {
        terminal = demarrer(u"xterm"_s, {u"-T"_s, titre, u"-e"_s, python, lecteur, fichier},
                            QProcessEnvironment::systemEnvironment());
        ASSERT_NO_FATAL_FAILURE(auClavier(titre, fichier));
    }

    // Le terminal titré, montré, prend le clavier ; son lecteur crée `fichier` une fois le terminal brut : ce qui
    // serait tapé avant, sa mise en brut le jetterait.
    void auClavier(const QString &titre, const QString &fichier)
    {
        std::optional<std::pair<QString, QRect>> fenetre;
        ASSERT_TRUE(attendreQue([&] { return (fenetre = fenetreVisible(titre)).has_value(); }))
            << arbre().toStdString();
        xdotool({u"windowactivate"_s, u"--sync"_s, fenetre->first});
        ASSERT_TRUE(attendreQue([&] {
            return QString::fromUtf8(serveur().executer(u"xdotool"_s, {u"getwindowfocus"_s}).sortie).trimmed() ==
                   fenetre->first;
        })) << "le clavier est à « "
            << QString::fromUtf8(serveur().executer(u"xdotool"_s, {u"getwindowfocus"_s, u"getwindowname"_s}).sortie)
                   .trimmed()
                   .toStdString()
            << " »";
        ASSERT_TRUE(attendreQue([&] { return QFileInfo::exists(fichier); })) << fichier.toStdString();
    }

    void lancerPimletAvec(const QStringList &arguments, const QJsonObject &defauts,
                          const std::optional<QProcessEnvironment> &environnement = std::nullopt)
    {
        if (!defauts.isEmpty()) {
            const QString dossier = maison_.filePath(u".config/fr.pimlet.Pimlet"_s);
            ASSERT_TRUE(QDir().mkpath(dossier));
            QFile fichier(dossier + u"/defauts.json"_s);
            ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
            fichier.write(QJsonDocument(defauts).toJson());
        }
        pimlet_ = demarrer(QStringLiteral(PIMLET_EXECUTABLE), arguments, environnement.value_or(environnementPimlet()));
    }

    // Chez lui, avec un dossier d'exécution à lui : sa prise d'instance unique n'y croise pas celle des autres
    // essais.
    QProcessEnvironment environnementPimlet() const
    {
        auto environnement = QProcessEnvironment::systemEnvironment();
        // Openbox seul, sans bureau : Qt n'y lit le réglage d'aucun bureau.
        for (const char *variable : {"DBUS_SESSION_BUS_ADDRESS", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                     "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
                                     "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "QT_QPA_PLATFORMTHEME"})
            environnement.remove(QString::fromLatin1(variable));
        environnement.insert(u"HOME"_s, maison_.path());
        environnement.insert(u"XDG_RUNTIME_DIR"_s, execution_.path());
        // Un bus de session nommé qui n'existe pas : sans adresse, libdbus lancerait dbus-launch d'un fil du
        // programme, et sous les sanitizers cet enfant d'un processus à plusieurs fils peut tourner sans fin.
        environnement.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + maison_.filePath(u"aucun-bus"_s));
        // Le dossier d'essai des raccourcis d'une vérification se crée dans le dossier temporaire.
        environnement.insert(u"TMPDIR"_s, maison_.path());
        environnement.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        environnement.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
        // En français, la langue des textes du code : sous la langue C seule, le programme parlerait anglais.
        environnement.insert(u"LANGUAGE"_s, u"fr"_s);
        // Les essais suivent le programme à son journal, dont les infos ne s'écrivent que sur demande.
        environnement.insert(u"QT_LOGGING_RULES"_s, u"fr.pimlet.Pimlet.*.info=true"_s);
        return environnement;
    }

    // Le programme tel qu'une personne le lance dans sa langue (LANG=fr_FR.UTF-8, en_US.UTF-8, C.UTF-8 : `lang`), sans
    // LANGUAGE ni LC_ALL, et avec le journal par défaut quand `journal` est faux.
    QProcessEnvironment environnementEnLangue(const QString &lang, bool journal) const
    {
        auto environnement = environnementPimlet();
        for (const char *variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LOCPATH"})
            environnement.remove(QString::fromLatin1(variable));
        environnement.insert(u"LANG"_s, lang);
        const QString locales = localesCompilees(lang);
        if (!locales.isEmpty())
            environnement.insert(u"LOCPATH"_s, locales);
        if (!journal)
            environnement.remove(u"QT_LOGGING_RULES"_s);
        return environnement;
    }

    // Le dossier des langues à donner dans LOCPATH pour que la bibliothèque C connaisse `lang` (« fr_FR.UTF-8 ») :
    // vide quand le système la connaît déjà (C.UTF-8, ou une langue que locale-gen a faite) ; sinon compilée une
    // fois pour l'exécutable d'essais par localedef (paquet locales), comme la machine d'une personne l'a.
    static QString localesCompilees(const QString &lang)
    {
        static QTemporaryDir dossier;
        static QStringList faites;
        if (lang.startsWith(u"C."_s))
            return {};
        QProcess liste;
        liste.start(u"locale"_s, {u"-a"_s});
        EXPECT_TRUE(borne::attendreFin(liste));
        QString normalise = lang;
        normalise.replace(u"UTF-8"_s, u"utf8"_s);
        if (QString::fromUtf8(liste.readAllStandardOutput()).split(u'\n').contains(normalise))
            return {};
        if (!faites.contains(lang)) {
            QProcess compilation;
            compilation.start(u"localedef"_s,
                              {u"-i"_s, lang.section(u'.', 0, 0), u"-f"_s, u"UTF-8"_s, dossier.filePath(lang)});
            EXPECT_TRUE(borne::attendreFin(compilation));
            EXPECT_EQ(compilation.exitCode(), 0)
                << "localedef " << lang.toStdString()
                << " (paquet locales) : " << compilation.readAllStandardError().toStdString();
            faites.append(lang);
        }
        return dossier.path();
    }

    // Le compte rendu d'une vérification, écrit sur la sortie standard.
    QString sortie()
    {
        if (pimlet_)
            sortie_ += QString::fromUtf8(pimlet_->readAllStandardOutput());
        return sortie_;
    }

    // Une vérification va jusqu'au bout et quitte d'elle-même, sans échec.
    void attendreFinSansEchec()
    {
        ASSERT_TRUE(borne::attendreFin(*pimlet_)) << sortie().toStdString();
        EXPECT_EQ(pimlet_->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(pimlet_->exitCode(), 0) << sortie().toStdString() << journal().toStdString();
    }

    QString journal()
    {
        if (pimlet_)
            erreurs_ += QString::fromUtf8(pimlet_->readAllStandardError());
        return erreurs_;
    }

    // Les fenêtres du serveur, en arbre.
    QString arbre() const
    {
        const auto issue = serveur().executer(u"xwininfo"_s, {u"-root"_s, u"-tree"_s});
        return QString::fromUtf8(issue.sortie);
    }

    // La ligne de l'arbre de la fenêtre du programme plantée dans le panneau de la zone de notification : plus en
    // retrait que lui, sous lui dans l'arbre, avant la fenêtre suivante de son niveau. Rien sans elle.
    std::optional<QString> ligneDeLIcone() const
    {
        const QStringList lignes = arbre().split(u'\n');
        qsizetype retraitPanneau = -1;
        for (const QString &ligne : lignes) {
            const qsizetype retrait = ligne.size() - ligne.trimmed().size();
            if (ligne.contains(u"(\"panel\" \"trayer\")"_s)) {
                retraitPanneau = retrait;
                continue;
            }
            if (retraitPanneau < 0 || ligne.trimmed().isEmpty())
                continue;
            if (retrait <= retraitPanneau && ligne.trimmed().startsWith(u"0x"_s))
                retraitPanneau = -1;
            else if (ligne.contains(u"\"fr.pimlet.Pimlet\")"_s))
                return ligne;
        }
        return std::nullopt;
    }

    // Le centre de la fenêtre de l'icône dans la zone de notification ; rien sans elle.
    std::optional<QPoint> iconeDansLaZone() const
    {
        static const QRegularExpression geometrie(u"(\\d+)x(\\d+)\\+-?\\d+\\+-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)"_s);
        const std::optional<QString> ligne = ligneDeLIcone();
        if (!ligne)
            return std::nullopt;
        const QRegularExpressionMatch lu = geometrie.match(*ligne);
        if (!lu.hasMatch())
            return std::nullopt;
        return QPoint(lu.captured(3).toInt() + lu.captured(1).toInt() / 2,
                      lu.captured(4).toInt() + lu.captured(2).toInt() / 2);
    }

    // Attend que le journal du programme dise ce texte.
    bool attendreAuJournal(const QString &texte)
    {
        return attendreQue([&] { return journal().contains(texte); });
    }

    // Tape le texte dans la barre qui a le clavier, puis Entrée.
    void taperPuisEntree(const QString &texte) const
    {
        xdotool({u"type"_s, u"--delay"_s, u"30"_s, texte});
        xdotool({u"key"_s, u"Return"_s});
    }

    // Le programme lancé sur son accueil (Ctrl-Alt-K pour touche), puis ses réglages ouverts par Ctrl+, depuis
    // l'accueil : la fenêtre des réglages, rien si l'une des deux ne s'est pas montrée.
    std::optional<std::pair<QString, QRect>> reglagesDepuisLAccueil()
    {
        lancerPimletAvec({}, QJsonObject{{u"raccourci"_s, touche(40, 1 | 2, u"k"_s)}});
        std::optional<std::pair<QString, QRect>> accueil;
        if (!attendreQue([&] { return (accueil = fenetreVisible(u"Bienvenue"_s)).has_value(); }))
            return std::nullopt;
        xdotool({u"windowactivate"_s, u"--sync"_s, accueil->first});
        xdotool({u"key"_s, u"ctrl+comma"_s});
        std::optional<std::pair<QString, QRect>> reglages;
        attendreQue([&] { return (reglages = fenetreVisible(u"Réglages de Pimlet"_s)).has_value(); });
        return reglages;
    }

    // Ctrl-Alt-K, la touche d'ouverture des essais (Contrôle-Option-K, code de touche 40).
    static QJsonObject avecControleOptionK() { return dejaCommence({{u"raccourci"_s, touche(40, 1 | 2, u"k"_s)}}); }

    // Les fenêtres du programme visibles à l'écran.
    qsizetype fenetresVisibles() const
    {
        const auto issue =
            serveur().executer(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--class"_s, u"fr.pimlet.Pimlet"_s});
        return QString::fromUtf8(issue.sortie).split(u'\n', Qt::SkipEmptyParts).size();
    }

    void xdotool(const QStringList &arguments) const
    {
        const auto issue = serveur().executer(u"xdotool"_s, arguments);
        EXPECT_TRUE(issue.fini && issue.code == 0) << issue.erreurs.toStdString();
    }

    // Le titre que le gestionnaire de fenêtres et la barre des tâches montrent (_NET_WM_NAME).
    QString nomDeFenetre(const QString &id) const
    {
        const auto lu = serveur().executer(u"xprop"_s, {u"-id"_s, id, u"-notype"_s, u"_NET_WM_NAME"_s});
        const QString sortie = QString::fromUtf8(lu.sortie).trimmed();
        const qsizetype debut = sortie.indexOf(u'"');
        return debut < 0 ? QString() : sortie.mid(debut + 1, sortie.lastIndexOf(u'"') - debut - 1);
    }

    // Arrête le programme et attend sa fin : le suivant prend sa place d'instance unique.
    void arreterPimlet()
    {
        if (!pimlet_ || pimlet_->state() == QProcess::NotRunning)
            return;
        pimlet_->terminate();
        EXPECT_TRUE(borne::attendreFin(*pimlet_)) << journal().toStdString();
        journal();
        pimlet_.reset();
    }

    bool fenetreTitree(const QString &titre) const { return arbre().contains(u"\""_s + titre); }

    // La ligne de commande d'un processus telle que tout utilisateur la lit.
    static QByteArray ligneDeCommande(qint64 pid)
    {
        QFile fichier(u"/proc/%1/cmdline"_s.arg(pid));
        return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
    }

    // Une application du bureau, « Zorglub », dans le dossier personnel : elle laisse un fichier quand elle démarre.
    // Rend le chemin de ce fichier, vide quand l'entrée ne s'écrit pas.
    QString installerZorglub() const
    {
        const QString trace = maison_.filePath(u"lancee"_s);
        return installerZorglub("/usr/bin/touch " + trace.toUtf8()) ? trace : QString();
    }

    // L'application « Zorglub » qui lance cette ligne Exec.
    bool installerZorglub(const QByteArray &exec) const
    {
        const QString applications = maison_.filePath(u".local/share/applications"_s);
        QFile entree(applications + u"/zorglub.desktop"_s);
        if (!QDir().mkpath(applications) || !entree.open(QIODevice::WriteOnly))
            return false;
        const QByteArray texte = "[Desktop Entry]\nType=Application\nName=Zorglub\nExec=" + exec + "\n";
        return entree.write(texte) == texte.size();
    }

    // Ouvre le menu de l'icône d'un clic, comme une main : l'icône peut être plantée avant que le programme
    // n'écoute ses clics, on reclique jusqu'au menu. Faux sans menu.
    bool ouvrirLeMenu()
    {
        std::optional<QPoint> icone;
        if (!attendreQue([&] { return (icone = iconeDansLaZone()).has_value(); }))
            return false;
        const qsizetype avant = fenetresVisibles();
        for (int essai = 0; essai < 5; ++essai) {
            // La zone peut se réarranger après l'arrivée de l'icône : sa place est relue à chaque essai.
            if (const auto ici = iconeDansLaZone())
                icone = ici;
            xdotool({u"mousemove"_s, u"10"_s, u"400"_s});
            xdotool({u"mousemove"_s, QString::number(icone->x()), QString::number(icone->y()), u"click"_s, u"1"_s});
            if (attendreQue([&] { return fenetresVisibles() > avant; }, std::chrono::seconds(3)))
                return true;
        }
        return false;
    }

    // La fenêtre de ce titre selon le serveur : son identifiant et son cadre sans décorations ; rien sans elle.
    std::optional<std::pair<QString, QRect>> fenetreVisible(const QString &titre) const
    {
        const auto trouvees =
            serveur().executer(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^"_s + titre + u"$"_s});
        const QString id = QString::fromUtf8(trouvees.sortie).split(u'\n', Qt::SkipEmptyParts).value(0);
        if (id.isEmpty())
            return std::nullopt;
        return std::pair{id, cadre(id.toULongLong())};
    }

    // L'image de la fenêtre telle que le serveur la montre.
    static QImage image(const QString &id)
    {
        QScreen *ecran = QGuiApplication::primaryScreen();
        return ecran ? ecran->grabWindow(WId(id.toULongLong())).toImage() : QImage();
    }

    // Le milieu des pixels que `teinte` reconnaît sous l'en-tête de la fenêtre (ses 180 premiers pixels), dans la
    // fenêtre ; rien quand il y en a moins qu'un bouton n'en montre.
    static std::optional<QPoint> zoneDeTeinte(const QString &id, const std::function<bool(const QColor &)> &teinte)
    {
        const QImage vue = image(id);
        QRect zone;
        int nombre = 0;
        for (int y = 180; y < vue.height(); ++y) {
            for (int x = 0; x < vue.width(); ++x) {
                if (!teinte(vue.pixelColor(x, y)))
                    continue;
                zone = zone.united(QRect(x, y, 1, 1));
                ++nombre;
            }
        }
        if (nombre < 400)
            return std::nullopt;
        return zone.center();
    }
    // Le bouton doré du kit (un dégradé de laiton), celui du repli.
    static std::optional<QPoint> boutonDore(const QString &id)
    {
        return zoneDeTeinte(id, [](const QColor &c) {
            return c.red() >= 200 && c.green() >= 140 && c.green() <= 215 && c.blue() <= 140 &&
                   c.red() - c.blue() >= 100;
        });
    }
    // Le bouton bleu du kit, « Commencer ».
    static bool boutonBleu(const QString &id)
    {
        return zoneDeTeinte(id, [](const QColor &c) { return c.blue() >= 180 && c.red() <= 80 && c.green() <= 100; })
            .has_value();
    }

    // Le milieu de la tuile colorée de cet onglet dans la barre latérale des réglages ; rien sans elle. Seules ses
    // lignes ont autant de points de sa couleur : un texte de teinte voisine n'en a que d'épars.
    static std::optional<QPoint> tuileDeLOnglet(const QString &id, corvane::OngletReglages onglet)
    {
        const QImage vue = image(id);
        const QColor couleur = corvane::couleur(onglet);
        QRect zone;
        for (int y = 0; y < vue.height(); ++y) {
            QRect ligne;
            int nombre = 0;
            for (int x = 0; x < std::min(vue.width(), corvane::BarreLateraleReglages::largeur); ++x) {
                const QColor c = vue.pixelColor(x, y);
                if (std::abs(c.red() - couleur.red()) > 2 || std::abs(c.green() - couleur.green()) > 2 ||
                    std::abs(c.blue() - couleur.blue()) > 2)
                    continue;
                ligne = ligne.united(QRect(x, y, 1, 1));
                ++nombre;
            }
            if (nombre >= 8)
                zone = zone.united(ligne);
        }
        // La tuile fait 22 de côté.
        if (zone.height() < 12 || zone.height() > 24)
            return std::nullopt;
        return zone.center();
    }

    // Les lignes de la barre, de haut en bas, le champ d'abord : les bandes de texte qui commencent à 60 du bord, là
    // où s'écrivent titres et sous-titres, après le vide qui les sépare de l'icône (les en-têtes des sections
    // commencent plus à gauche et le remplissent). Un titre et son sous-titre font une bande ; le pied, d'une seule
    // ligne de petit texte, n'en est pas une.
    static QList<std::pair<int, int>> lignesDeResultats(const QImage &image)
    {
        QList<std::pair<int, int>> bandes;
        if (image.width() < 560)
            return bandes;
        for (int y = 0; y < image.height(); ++y) {
            const QRgb fond = image.pixel(560, y);
            const auto sombre = [&](int x) { return qGray(fond) - qGray(image.pixel(x, y)) > 80; };
            bool vide = true;
            for (int x = 49; x < 58 && vide; ++x)
                vide = !sombre(x);
            bool texte = false;
            for (int x = 58; x < 400 && !texte; ++x)
                texte = sombre(x);
            if (!vide || !texte)
                continue;
            if (!bandes.isEmpty() && y - bandes.last().second < 12)
                bandes.last().second = y;
            else
                bandes.append({y, y});
        }
        bandes.removeIf([](const std::pair<int, int> &bande) { return bande.second - bande.first < 20; });
        return bandes;
    }

    // Passe cette fenêtre devant les autres, le clavier avec ; faux si le gestionnaire ne la rend pas active.
    bool activer(const QString &id) const
    {
        xdotool({u"windowactivate"_s, u"--sync"_s, id});
        xdotool({u"windowraise"_s, id});
        return attendreQue(
            [&] {
                return QString::fromUtf8(serveur().executer(u"xdotool"_s, {u"getactivewindow"_s}).sortie).trimmed() ==
                       id;
            },
            std::chrono::seconds(5));
    }

    // Ce qu'on voit : sous l'en-tête de l'accueil, le bouton doré du repli ; on clique en son milieu, comme une main,
    // l'accueil devant les réglages (le clic ne tombe pas sur le même bouton de leur carte). Le gestionnaire peut
    // encore ranger les fenêtres qui viennent de s'ouvrir : on recommence jusqu'à ce que `pris` dise la pression
    // reçue. Faux sans bouton doré, ou sans pression reçue.
    bool cliquerLeRepliDeLAccueil(const std::pair<QString, QRect> &accueil, const std::function<bool()> &pris)
    {
        const QDeadlineTimer echeance(borne::patience);
        while (!echeance.hasExpired()) {
            if (!activer(accueil.first))
                continue;
            std::optional<QPoint> bouton;
            if (!attendreQue([&] { return (bouton = boutonDore(accueil.first)).has_value(); }))
                return false;
            const QPoint ecran = accueil.second.topLeft() + *bouton;
            xdotool({u"mousemove"_s, QString::number(ecran.x()), QString::number(ecran.y()), u"click"_s, u"1"_s});
            if (attendreQue(pris, std::chrono::seconds(5)))
                return true;
        }
        return false;
    }

    QTemporaryDir maison_;
    QTemporaryDir execution_;
    std::unique_ptr<QProcess> zone_;
    std::unique_ptr<QProcess> pimlet_;
    QString erreurs_;
    QString sortie_;
};

// Alt+Espace (code 49 et Alt) libre pour un autre client du serveur, à l'instant : un essai de saisie, rendu aussitôt.
bool altEspaceLibre()
{
    plateforme::TouchesGlobalesX11 sonde(ServeurX::courant()->affichage().toLocal8Bit());
    const plateforme::TouchesGlobales::Essai essai =
        sonde.enregistrer(49, plateforme::TouchesGlobales::option, 7, true);
    if (essai.reference)
        sonde.retirer(*essai.reference);
    return essai.enregistree();
}

// La configuration d'origine d'openbox sans son menu de fenêtre sur Alt+Espace.
QByteArray sansAltEspace(const QByteArray &origine)
{
    static const QRegularExpression menu(u"<keybind key=\"A-space\">.*?</keybind>"_s,
                                         QRegularExpression::DotMatchesEverythingOption);
    return QString::fromUtf8(origine).remove(menu).toUtf8();
}

// Le temps d'un essai, openbox sans Alt+Espace ; sa configuration d'origine revient ensuite, quoi qu'il arrive.
struct AltEspaceRendu
{
    AltEspaceRendu()
    {
        const QByteArray origine = ServeurX::configurationOrigine();
        EXPECT_TRUE(origine.contains("<keybind key=\"A-space\">"));
        pret = ServeurX::courant()->configurerGestionnaire(sansAltEspace(origine), altEspaceLibre);
    }
    ~AltEspaceRendu()
    {
        EXPECT_TRUE(ServeurX::courant()->configurerGestionnaire(ServeurX::configurationOrigine(),
                                                                [] { return !altEspaceLibre(); }));
    }
    bool pret = false;
};

} // namespace

// Un nouvel utilisateur sous openbox tel que livré : Alt+Espace est son menu de fenêtre. La saisie est refusée,
// l'accueil ne promet pas la touche, il offre Alt+Maj+Espace ; un clic sur ce bouton doré le prend, et la barre
// s'ouvre avec lui.
TEST_F(PimletX11, AltEspacePrisParOpenboxLAccueilOffreLeRepliQuiOuvreLaBarre)
{
    ASSERT_FALSE(altEspaceLibre()) << "openbox ne tient pas Alt+Espace";
    lancerPimlet();
    ASSERT_TRUE(attendreAuJournal(u"raccourci ⌥Espace : déjà pris par une autre appli"_s)) << journal().toStdString();
    ASSERT_TRUE(attendreAuJournal(u"accueil : aucune touche n'ouvre la barre, Utiliser Alt+Maj+Espace"_s))
        << journal().toStdString();
    EXPECT_FALSE(journal().contains(u"accueil : appuyez sur"_s)) << journal().toStdString();
    std::optional<std::pair<QString, QRect>> accueil;
    ASSERT_TRUE(attendreQue([&] { return (accueil = fenetreVisible(u"Bienvenue"_s)).has_value(); }))
        << arbre().toStdString();

    // Les réglages s'ouvrent aussi, sur Général : l'accueil passe devant eux, comme d'un clic sur sa barre de titre.
    ASSERT_TRUE(attendreQue([&] { return fenetreVisible(u"Réglages de Pimlet"_s).has_value(); }))
        << arbre().toStdString();
    ASSERT_TRUE(cliquerLeRepliDeLAccueil(*accueil, [&] {
        return journal().contains(u"raccourci ⌥⇧Espace : enregistré"_s);
    })) << journal().toStdString();
    EXPECT_TRUE(attendreAuJournal(u"accueil : appuyez sur Alt+Maj+Espace"_s)) << journal().toStdString();
    EXPECT_TRUE(attendreQue([&] { return !boutonDore(accueil->first); })) << journal().toStdString();

    xdotool({u"key"_s, u"alt+shift+space"_s});
    ASSERT_TRUE(attendreAuJournal(u"barre au clavier"_s)) << journal().toStdString();
    taperPuisEntree(u"2+3"_s);
    ASSERT_TRUE(attendreAuJournal(u"calcul copié"_s)) << journal().toStdString();
    EXPECT_EQ(serveur().lirePressePapiers(u"UTF8_STRING"_s), QByteArray("5"));
}

// Le même premier démarrage, en allemand, lancé comme une personne le lance : les réglages ouverts derrière l'accueil
// montrent la carte d'Alt+Leertaste pris. Le repli de l'accueil pris, la page Générale qu'on trouve en passant aux
// réglages est celle qu'on retrouve après un aller et retour par une autre page : les trois touches
// d'Alt+Umschalt+Leertaste et « Tastenkürzel ändern » se rangent entiers dès le changement.
TEST_F(PimletX11, LeRepliDeLAccueilRangeLaPageGeneraleCommeAuRetourSurElle)
{
    using corvane::OngletReglages;
    ASSERT_FALSE(altEspaceLibre()) << "openbox ne tient pas Alt+Espace";
    const corvane::RemplacementLocalisation allemand(corvane::LangueInterface::de);
    lancerPimletAvec({}, {}, environnementEnLangue(u"de_DE.UTF-8"_s, false));
    std::optional<std::pair<QString, QRect>> accueil;
    ASSERT_TRUE(attendreQue([&] {
        return (accueil = fenetreVisible(corvane::Localisation::texte(u"Bienvenue"))).has_value();
    })) << arbre().toStdString();
    std::optional<std::pair<QString, QRect>> reglages;
    ASSERT_TRUE(attendreQue([&] {
        return (reglages = fenetreVisible(corvane::Localisation::texte(u"Réglages de Pimlet"))).has_value();
    })) << arbre().toStdString();
    // Le repli pris, l'accueil n'a plus de bouton doré.
    ASSERT_TRUE(cliquerLeRepliDeLAccueil(*accueil, [&] { return !boutonDore(accueil->first); }))
        << journal().toStdString();

    // Aux réglages, la souris posée au bas de la barre latérale, là où rien ne change sous elle.
    ASSERT_TRUE(attendreQue([&] { return activer(reglages->first); }));
    const QRect place = cadre(reglages->first.toULongLong());
    const auto souris = [&](QPoint point) {
        point += place.topLeft();
        xdotool({u"mousemove"_s, u"--sync"_s, QString::number(point.x()), QString::number(point.y())});
    };
    const QPoint repos(corvane::BarreLateraleReglages::largeur / 2, place.height() - 20);
    souris(repos);
    // La page, à droite de la barre latérale, une fois qu'elle ne change plus d'une lecture à l'autre.
    const auto page = [&] {
        QImage lue;
        QImage precedente;
        attendreQue([&] {
            const QImage vue = image(reglages->first);
            lue = vue.copy(QRect(corvane::BarreLateraleReglages::largeur, 0,
                                 vue.width() - corvane::BarreLateraleReglages::largeur, vue.height()));
            const bool stable = !lue.isNull() && lue == precedente;
            precedente = lue;
            return stable;
        });
        return lue;
    };
    const QImage trouvee = page();
    ASSERT_FALSE(trouvee.isNull());

    // Un clic sur la tuile orange des raccourcis, puis sur celle de Général, comme une main.
    const auto cliquerOnglet = [&](OngletReglages onglet) {
        std::optional<QPoint> tuile;
        if (!attendreQue([&] { return (tuile = tuileDeLOnglet(reglages->first, onglet)).has_value(); }))
            return false;
        souris(*tuile);
        xdotool({u"click"_s, u"1"_s});
        return true;
    };
    ASSERT_TRUE(cliquerOnglet(OngletReglages::raccourcis));
    ASSERT_TRUE(attendreQue([&] { return page() != trouvee; })) << "la page des raccourcis ne se montre pas";
    ASSERT_TRUE(cliquerOnglet(OngletReglages::general));
    souris(repos);
    QImage retrouvee;
    const bool pareille = attendreQue([&] { return (retrouvee = page()) == trouvee; });
    if (!pareille) {
        const QDir dossier(maison_.path());
        trouvee.save(dossier.filePath(u"trouvee.png"_s));
        retrouvee.save(dossier.filePath(u"retrouvee.png"_s));
        maison_.setAutoRemove(false);
    }
    EXPECT_TRUE(pareille) << "la page Générale change après un aller et retour : voir " << maison_.path().toStdString();
}

// Le même premier démarrage, Alt+Espace libre : l'accueil habituel, « Appuyez sur Alt+Espace », sans bouton doré.
TEST_F(PimletX11, AltEspaceLibreLAccueilHabituel)
{
    const AltEspaceRendu rendu;
    ASSERT_TRUE(rendu.pret);
    lancerPimlet();
    ASSERT_TRUE(attendreAuJournal(u"raccourci ⌥Espace : enregistré"_s)) << journal().toStdString();
    ASSERT_TRUE(attendreAuJournal(u"accueil : appuyez sur Alt+Espace"_s)) << journal().toStdString();
    EXPECT_FALSE(journal().contains(u"accueil : aucune touche"_s)) << journal().toStdString();
    std::optional<std::pair<QString, QRect>> accueil;
    ASSERT_TRUE(attendreQue([&] { return (accueil = fenetreVisible(u"Bienvenue"_s)).has_value(); }))
        << arbre().toStdString();
    // La fenêtre est dessinée (le bleu de « Commencer ») : aucun bouton doré sous l'en-tête.
    ASSERT_TRUE(attendreQue([&] { return boutonBleu(accueil->first); })) << journal().toStdString();
    EXPECT_FALSE(boutonDore(accueil->first));
    xdotool({u"key"_s, u"alt+space"_s});
    EXPECT_TRUE(attendreAuJournal(u"barre au clavier"_s));
}

// Sous IceWM tel que Debian 12 le livre (3.3.1), Alt+Espace n'est sa touche du menu de fenêtre que sur les cadres des
// fenêtres, pas sur la racine : le programme la prend, l'accueil dit « Appuyez sur Alt+Espace », et la touche ouvre
// la barre. Sur un serveur à lui, IceWM n'y côtoyant pas openbox.
TEST_F(PimletX11, SousIceWMTelQuIlEstLivreAltEspaceOuvreLaBarre)
{
    const QString icewm = QStandardPaths::findExecutable(u"icewm"_s);
    ASSERT_FALSE(icewm.isEmpty()) << "icewm manque (scripts/install-deps)";
    QProcess serveurNeuf;
    serveurNeuf.start(QStandardPaths::findExecutable(u"Xvfb"_s),
                      {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x800x24"_s, u"-nolisten"_s, u"tcp"_s});
    const auto finServeur = qScopeGuard([&] {
        serveurNeuf.terminate();
        if (!serveurNeuf.waitForFinished(borne::patienceMs))
            serveurNeuf.kill();
    });
    ASSERT_TRUE(attendreQue([&] { return serveurNeuf.canReadLine(); }))
        << serveurNeuf.readAllStandardError().toStdString();
    const QString affichage = u":"_s + QString::fromLatin1(serveurNeuf.readLine()).trimmed();
    QProcessEnvironment environnement = environnementPimlet();
    environnement.remove(u"QT_QPA_PLATFORM"_s);
    environnement.insert(u"DISPLAY"_s, affichage);
    const auto executer = [&](const QString &programme, const QStringList &arguments) {
        QProcess client;
        client.setProcessEnvironment(environnement);
        client.start(programme, arguments);
        client.waitForFinished(borne::patienceMs);
        return QString::fromUtf8(client.readAllStandardOutput());
    };

    // Sa configuration livrée : la maison n'en a pas à elle.
    const auto gestionnaire = demarrer(icewm, {}, environnement);
    const auto finGestionnaire = qScopeGuard([&] {
        gestionnaire->terminate();
        if (!gestionnaire->waitForFinished(borne::patienceMs))
            gestionnaire->kill();
    });
    ASSERT_TRUE(attendreQue([&] {
        return executer(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s}).contains(u"window id"_s);
    })) << "IceWM ne prend pas la racine";

    lancerPimletAvec({}, {}, environnement);
    const auto finPimlet = qScopeGuard([&] {
        pimlet_->terminate();
        borne::attendreFin(*pimlet_);
    });
    ASSERT_TRUE(attendreAuJournal(u"raccourci ⌥Espace : enregistré"_s)) << journal().toStdString();
    ASSERT_TRUE(attendreAuJournal(u"accueil : appuyez sur Alt+Espace"_s)) << journal().toStdString();
    EXPECT_FALSE(journal().contains(u"accueil : aucune touche"_s)) << journal().toStdString();
    executer(u"xdotool"_s, {u"key"_s, u"alt+space"_s});
    EXPECT_TRUE(attendreAuJournal(u"barre au clavier"_s)) << journal().toStdString();
}

// Là où le mode d'emploi dit qu'on les trouve pendant qu'il tourne : sa prise dans le dossier d'exécution, où le verrou
// du démarrage n'est plus, et le verrou des données tenu sur « pimlet.instance ».
TEST_F(PimletX11, PendantQuIlTourneSaPriseEtSonVerrouSontOuLeModeDEmploiLeDit)
{
    lancerPimletAvec({}, dejaCommence());
    ASSERT_TRUE(attendreAuJournal(u"icône de la barre des menus posée"_s)) << journal().toStdString();
    const QDir execution(execution_.path());
    EXPECT_TRUE(QFileInfo::exists(execution.filePath(u"pimlet.prise"_s)));
    EXPECT_FALSE(QFileInfo::exists(execution.filePath(u"pimlet.verrou"_s)));
    const QString verrou = maison_.filePath(u".local/share/fr.pimlet.Pimlet/pimlet.instance"_s);
    const int fichier = ::open(QFile::encodeName(verrou).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fichier, 0) << verrou.toStdString();
    const int pris = ::flock(fichier, LOCK_EX | LOCK_NB);
    const int erreur = errno;
    ::close(fichier);
    EXPECT_NE(pris, 0);
    EXPECT_EQ(erreur, EWOULDBLOCK);
}

// Sans gestionnaire de composition, l'image de l'écran que prend la vérification (celle des images du lisez-moi)
// montre la barre entière sur le bureau, ses coins arrondis découpés sur le blanc de la racine.
TEST_F(PimletX11, LaCaptureDeLEcranMontreLaBarreSurLeBureauSesCoinsDecoupes)
{
    ecranX11::fondBlanc();
    const QString image = maison_.filePath(u"ecran.png"_s);
    lancerPimlet({u"--essai"_s, u"recherche"_s, u"zqzq"_s, u"--capture-ecran"_s, image});
    ASSERT_NO_FATAL_FAILURE(attendreFinSansEchec());
    EXPECT_TRUE(sortie().contains(u"capture de l'écran : "_s + image)) << sortie().toStdString();
    const QImage lue(image);
    ASSERT_FALSE(lue.isNull()) << sortie().toStdString();
    // La barre et une marge de 40 pixels de chaque côté.
    ASSERT_EQ(lue.width(), corvane::PanneauBarre::largeur + 80);
    ASSERT_GT(lue.height(), 80 + corvane::PanneauBarre::rayon * 2);
    const QRgb blanc = qRgb(255, 255, 255);
    EXPECT_EQ(lue.pixel(2, 2), blanc);
    EXPECT_EQ(lue.pixel(40, 40), blanc);
    EXPECT_EQ(lue.pixel(40 + corvane::PanneauBarre::largeur - 1, lue.height() - 41), blanc);
    // Dans la barre, son fond, jamais le bureau.
    EXPECT_NE(lue.pixel(40 + corvane::PanneauBarre::largeur / 2, 40 + corvane::PanneauBarre::rayon), blanc);
    EXPECT_NE(lue.pixel(40 + corvane::PanneauBarre::rayon, lue.height() / 2), blanc);
}

TEST_F(PimletX11, LIconeSePoseDansLaZoneDeNotificationEtLAccueilSAffiche)
{
    lancerPimlet();
    ASSERT_TRUE(attendreQue([this] { return iconeDansLaZone().has_value(); }))
        << journal().toStdString() << arbre().toStdString();
    EXPECT_TRUE(attendreQue([this] { return fenetreTitree(u"Bienvenue"_s); })) << arbre().toStdString();
    EXPECT_TRUE(attendreQue([this] { return journal().contains(u"icône de la barre des menus posée (image : 1)"_s); }));
}

// Dans une session Wayland avec Xwayland (DISPLAY et WAYLAND_DISPLAY posés), le programme tourne sur X11 sans rien
// dire : une vérification y passe comme sous X11.
TEST_F(PimletX11, DansUneSessionWaylandAvecXwaylandIlTourneSurX11SansRienDire)
{
    // La session peut aussi demander Wayland à Qt (QT_QPA_PLATFORM=wayland) : le programme s'en tient à X11.
    for (const QString &plateformeQt : {QString(), u"wayland"_s}) {
        SCOPED_TRACE(plateformeQt.toStdString());
        auto environnement = environnementPimlet();
        environnement.remove(u"QT_QPA_PLATFORM"_s);
        if (!plateformeQt.isEmpty())
            environnement.insert(u"QT_QPA_PLATFORM"_s, plateformeQt);
        environnement.remove(u"QT_LOGGING_RULES"_s);
        environnement.insert(u"WAYLAND_DISPLAY"_s, u"wayland-pimlet-absent"_s);
        environnement.insert(u"XDG_SESSION_TYPE"_s, u"wayland"_s);
        environnement.insert(u"PIMLET_PLATEFORME"_s, u"simulee"_s);
        pimlet_ = demarrer(QStringLiteral(PIMLET_EXECUTABLE), {u"--essai"_s, u"trousseau"_s}, environnement);
        attendreFinSansEchec();
        EXPECT_EQ(sortie(), u"écrite puis relue à l'identique : true\neffacée : true\n"_s);
        EXPECT_EQ(journal(), QString());
        pimlet_.reset();
        sortie_.clear();
        erreurs_.clear();
    }
}

// Un premier démarrage, sans trousseau sur le bus de la session ni flux des mises à jour, sous X11 comme dans une
// session Wayland (par Xwayland), en français comme en anglais (la langue de Qt, qui n'a pas de traductions à
// charger) : ce qui n'est pas une erreur de ce lancement ne s'écrit pas sur les erreurs. Une vraie erreur, si.
TEST_F(PimletX11, UnPremierDemarrageSansTrousseauNiFluxNEcritRienSurLesErreurs)
{
    BusPrive bus;
    ASSERT_TRUE(bus.demarrer()) << "dbus-daemon manque (scripts/install-deps)";
    const struct
    {
        const char *session;
        QString lang;
        corvane::LangueInterface langue;
        bool wayland;
        // Des préférences illisibles : une erreur de ce lancement, dite sur les erreurs.
        QString erreurAttendue;
    } cas[] = {
        {"X11", u"fr_FR.UTF-8"_s, corvane::LangueInterface::fr, false, QString()},
        {"X11", u"en_US.UTF-8"_s, corvane::LangueInterface::en, false, QString()},
        {"X11", u"C.UTF-8"_s, corvane::LangueInterface::en, false, QString()},
        {"Wayland, par Xwayland", u"fr_FR.UTF-8"_s, corvane::LangueInterface::fr, true, QString()},
        {"Wayland, par Xwayland", u"en_US.UTF-8"_s, corvane::LangueInterface::en, true, QString()},
        {"X11, préférences illisibles", u"fr_FR.UTF-8"_s, corvane::LangueInterface::fr, false,
         u"préférences illisibles, ignorées"_s},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(std::string(c.session) + ", " + c.lang.toStdString());
        QTemporaryDir maison;
        QTemporaryDir execution;
        ASSERT_TRUE(maison.isValid() && execution.isValid());
        // Le journal tel que le programme l'écrit sans qu'on le demande.
        auto environnement = environnementEnLangue(c.lang, false);
        environnement.insert(u"HOME"_s, maison.path());
        environnement.insert(u"TMPDIR"_s, maison.path());
        environnement.insert(u"XDG_RUNTIME_DIR"_s, execution.path());
        environnement.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus.adresse());
        if (c.wayland) {
            // Qt choisirait Wayland de lui-même : le programme doit s'en tenir à X11.
            environnement.remove(u"QT_QPA_PLATFORM"_s);
            environnement.insert(u"WAYLAND_DISPLAY"_s, u"wayland-pimlet-absent"_s);
            environnement.insert(u"XDG_SESSION_TYPE"_s, u"wayland"_s);
        }
        if (!c.erreurAttendue.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(maison.filePath(u".config/fr.pimlet.Pimlet"_s)));
            QFile fichier(maison.filePath(u".config/fr.pimlet.Pimlet/defauts.json"_s));
            ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
            fichier.write(R"({"accueilVu" : )");
        }
        const QString bienvenue = [&] {
            const corvane::RemplacementLocalisation ici(c.langue);
            return corvane::Localisation::texte(u"Bienvenue");
        }();
        pimlet_ = demarrer(QStringLiteral(PIMLET_EXECUTABLE), {}, environnement);
        // L'accueil paraît à la fin du démarrage, trousseau et mises à jour lus, dans la langue de la session.
        ASSERT_TRUE(attendreQue([&] { return fenetreTitree(bienvenue); }))
            << journal().toStdString() << arbre().toStdString();
        arreterPimlet();
        if (c.erreurAttendue.isEmpty()) {
            EXPECT_EQ(erreurs_, QString()) << erreurs_.toStdString();
        } else {
            EXPECT_EQ(erreurs_.count(u'\n'), 1) << erreurs_.toStdString();
            EXPECT_TRUE(erreurs_.contains(c.erreurAttendue)) << erreurs_.toStdString();
        }
        erreurs_.clear();
    }
}

// Les préférences se lisent une seule fois au démarrage : un fichier illisible ne se lit, et ne se dit, qu'une fois.
TEST_F(PimletX11, LesPreferencesSeLisentUneSeuleFoisAuDemarrage)
{
    const QString dossier = maison_.filePath(u".config/fr.pimlet.Pimlet"_s);
    ASSERT_TRUE(QDir().mkpath(dossier));
    QFile fichier(dossier + u"/defauts.json"_s);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(R"({"accueilVu" : true,)");
    fichier.close();
    lancerPimlet();
    ASSERT_TRUE(attendreAuJournal(u" démarré, relais"_s)) << journal().toStdString();
    EXPECT_EQ(journal().count(u"préférences illisibles, ignorées"_s), 1);
}

// Chaque fenêtre porte l'icône du programme (_NET_WM_ICON) : la barre des tâches et le sélecteur la montrent.
TEST_F(PimletX11, LesFenetresPortentLIconeDuProgramme)
{
    lancerPimlet();
    ASSERT_TRUE(attendreQue([this] { return fenetreTitree(u"Bienvenue"_s); })) << arbre().toStdString();
    const auto trouvees = serveur().executer(u"xdotool"_s, {u"search"_s, u"--name"_s, u"^Bienvenue$"_s});
    const QStringList fenetres = QString::fromUtf8(trouvees.sortie).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(fenetres.isEmpty()) << arbre().toStdString();
    for (const QString &fenetre : fenetres) {
        const auto lue = serveur().executer(u"xprop"_s, {u"-id"_s, fenetre, u"_NET_WM_ICON"_s});
        // Sans icône, xprop écrit « _NET_WM_ICON:  not found. ». La nôtre a une image de 84 de côté, celle de la
        // carte d'alerte, qu'aucune icône par défaut n'a ; xprop la dessine ou en écrit les nombres.
        EXPECT_TRUE(lue.sortie.startsWith("_NET_WM_ICON(CARDINAL) = ")) << lue.sortie.left(200).toStdString();
        EXPECT_TRUE(lue.sortie.contains("(84 x 84)") || lue.sortie.contains("84, 84,"))
            << lue.sortie.left(400).toStdString();
    }
}

// La barre ouverte reste hors de la barre des tâches et du sélecteur de bureaux, et porte l'icône du programme.
TEST_F(PimletX11, LaBarreOuverteResteHorsDeLaBarreDesTaches)
{
    lancerPimletAvec({}, avecControleOptionK());
    ASSERT_TRUE(attendreAuJournal(u" démarré, relais"_s)) << journal().toStdString();
    xdotool({u"key"_s, u"ctrl+alt+k"_s});
    ASSERT_TRUE(attendreAuJournal(u"barre au clavier"_s)) << journal().toStdString();
    const auto trouvees =
        serveur().executer(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^Pimlet$"_s});
    const QStringList fenetres = QString::fromUtf8(trouvees.sortie).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(fenetres.size(), 1) << arbre().toStdString();
    const auto etats = serveur().executer(u"xprop"_s, {u"-id"_s, fenetres[0], u"_NET_WM_STATE"_s});
    EXPECT_TRUE(etats.sortie.contains("_NET_WM_STATE_SKIP_TASKBAR")) << etats.sortie.toStdString();
    EXPECT_TRUE(etats.sortie.contains("_NET_WM_STATE_SKIP_PAGER")) << etats.sortie.toStdString();
    const auto icone = serveur().executer(u"xprop"_s, {u"-id"_s, fenetres[0], u"_NET_WM_ICON"_s});
    EXPECT_TRUE(icone.sortie.startsWith("_NET_WM_ICON(CARDINAL) = ")) << icone.sortie.left(200).toStdString();
}

// Les dossiers de données et de configuration qu'une version plus ancienne a laissés ouverts (0755) redeviennent
// privés au démarrage ; le fichier des préférences qu'ils gardent reste tel quel.
TEST_F(PimletX11, LesDossiersDuProgrammeLaissesOuvertsRedeviennentPrivesAuDemarrage)
{
    const auto mode = [](const QString &chemin) {
        struct stat etat;
        return ::stat(QFile::encodeName(chemin).constData(), &etat) == 0 ? etat.st_mode & 07777 : 0;
    };
    const QStringList dossiers{maison_.filePath(u".local/share/fr.pimlet.Pimlet"_s),
                               maison_.filePath(u".config/fr.pimlet.Pimlet"_s)};
    for (const QString &dossier : dossiers) {
        ASSERT_TRUE(QDir().mkpath(dossier));
        ASSERT_EQ(::chmod(QFile::encodeName(dossier).constData(), 0755), 0);
    }
    const QString parent = maison_.filePath(u".local/share"_s);
    ASSERT_EQ(::chmod(QFile::encodeName(parent).constData(), 0755), 0);
    lancerPimletAvec({}, dejaCommence());
    ASSERT_TRUE(attendreAuJournal(u"icône de la barre des menus posée"_s)) << journal().toStdString();
    for (const QString &dossier : dossiers)
        EXPECT_EQ(mode(dossier), 0700u) << dossier.toStdString();
    // Le dossier qui les tient n'est pas celui du programme : il reste tel quel.
    EXPECT_EQ(mode(parent), 0755u);
}

TEST_F(PimletX11, UnLienDeConnexionEnArgumentOuvreLeCompte)
{
    const QByteArray jeton = "pml_" + QByteArray(43, 'a');
    lancerPimlet({u"pimlet://connexion?t="_s + QString::fromLatin1(jeton)});
    ASSERT_TRUE(attendreQue([this] { return journal().contains(u"lien de connexion reçu"_s); }))
        << journal().toStdString();
    EXPECT_TRUE(attendreQue([this] { return fenetreTitree(u"Réglages de Pimlet"_s); })) << arbre().toStdString();
    // Le lien a servi, mais sa ligne de commande, que tout utilisateur lit, ne porte plus le jeton.
    const QByteArray ligne = ligneDeCommande(pimlet_->processId());
    EXPECT_TRUE(ligne.startsWith(QFile::encodeName(QStringLiteral(PIMLET_EXECUTABLE)))) << ligne.toStdString();
    EXPECT_FALSE(ligne.contains(jeton)) << ligne.toStdString();
    EXPECT_FALSE(ligne.contains("pimlet:")) << ligne.toStdString();
}

// Le lancement qui passe son lien l'a déjà ôté de sa ligne de commande quand il le passe : l'essai tient la place
// du programme qui tourne et lit cette ligne avant de répondre.
TEST_F(PimletX11, UnSecondLancementNeMontrePasLeJetonQuIlPasse)
{
    const QByteArray jeton = "pml_" + QByteArray(43, 'c');
    QLocalServer premier;
    ASSERT_TRUE(premier.listen(QDir(execution_.path()).filePath(u"pimlet.prise"_s)));
    QProcess second;
    QByteArray recu;
    QByteArray ligne;
    QObject::connect(&premier, &QLocalServer::newConnection, [&] {
        QLocalSocket *prise = premier.nextPendingConnection();
        QObject::connect(prise, &QLocalSocket::readyRead, prise, [&, prise] {
            recu += prise->readAll();
            if (!recu.contains(jeton) || !ligne.isEmpty())
                return;
            ligne = ligneDeCommande(second.processId());
            prise->write("\x01");
            prise->flush();
        });
    });
    second.setProcessEnvironment(environnementPimlet());
    second.start(QStringLiteral(PIMLET_EXECUTABLE), {u"pimlet://connexion?t="_s + QString::fromLatin1(jeton)});
    // La prise de l'essai ne répond que si sa boucle tourne.
    ASSERT_TRUE(borne::attendreQue([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    ASSERT_TRUE(recu.contains(jeton)) << recu.toStdString();
    EXPECT_TRUE(ligne.startsWith(QFile::encodeName(QStringLiteral(PIMLET_EXECUTABLE)))) << ligne.toStdString();
    EXPECT_FALSE(ligne.contains(jeton)) << ligne.toStdString();
}

TEST_F(PimletX11, UnSecondLancementPasseSonLienAuPremierEtSArrete)
{
    lancerPimletAvec({}, dejaCommence());
    ASSERT_TRUE(attendreAuJournal(u"icône de la barre des menus posée"_s)) << journal().toStdString();

    QProcess second;
    second.setProcessEnvironment(environnementPimlet());
    second.start(QStringLiteral(PIMLET_EXECUTABLE), {u"pimlet://connexion?t=pml_"_s + QString(43, u'b')});
    ASSERT_TRUE(second.waitForFinished(borne::patienceMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    EXPECT_TRUE(attendreAuJournal(u"lien de connexion reçu"_s)) << journal().toStdString();
    EXPECT_TRUE(attendreQue([this] { return fenetreTitree(u"Réglages de Pimlet"_s); })) << arbre().toStdString();
    EXPECT_EQ(pimlet_->state(), QProcess::Running);
}

// Sous openbox, sans bureau qu'xdg-open connaisse, le lien qu'un navigateur lui passe va par l'entrée de bureau
// installée au programme installé, qui le passe à celui qui tourne.
TEST_F(PimletX11, UnLienOuvertParXdgOpenSousOpenboxAtteintLeProgrammeInstalleQuiTourne)
{
    const QString xdgOpen = u"/usr/bin/xdg-open"_s;
    ASSERT_TRUE(QFileInfo(xdgOpen).isExecutable()) << "xdg-open manque (xdg-utils)";
    auto environnement = environnementPimlet();
    // Aucune des marques par lesquelles xdg-open reconnaît un bureau, ni navigateur de repli.
    for (const char *variable : {"MATE_DESKTOP_SESSION_ID", "LXQT_SESSION_CONFIG", "DESKTOP", "BROWSER"})
        environnement.remove(QString::fromLatin1(variable));
    environnement.insert(u"PIMLET_BUILD"_s, QStringLiteral(PIMLET_DOSSIER_CONSTRUCTION));
    QProcess installation;
    installation.setProcessEnvironment(environnement);
    installation.start(QStringLiteral(PIMLET_DOSSIER_SCRIPTS "/installer"), {});
    ASSERT_TRUE(borne::attendreFin(installation));
    ASSERT_EQ(installation.exitCode(), 0) << installation.readAllStandardError().toStdString();
    const QString installe = maison_.filePath(u".local/opt/pimlet/bin/pimlet"_s);
    ASSERT_TRUE(QFileInfo(installe).isExecutable());

    const QString dossier = maison_.filePath(u".config/fr.pimlet.Pimlet"_s);
    ASSERT_TRUE(QDir().mkpath(dossier));
    QFile defauts(dossier + u"/defauts.json"_s);
    ASSERT_TRUE(defauts.open(QIODevice::WriteOnly));
    defauts.write(QJsonDocument(dejaCommence()).toJson());
    defauts.close();
    pimlet_ = demarrer(installe, {}, environnement);
    ASSERT_TRUE(attendreAuJournal(u"icône de la barre des menus posée"_s)) << journal().toStdString();

    QProcess ouverture;
    ouverture.setProcessEnvironment(environnement);
    ouverture.start(xdgOpen, {u"pimlet://connexion?t=pml_"_s + QString(43, u'd')});
    ASSERT_TRUE(borne::attendreFin(ouverture));
    EXPECT_EQ(ouverture.exitCode(), 0) << ouverture.readAllStandardError().toStdString();
    EXPECT_TRUE(attendreAuJournal(u"lien de connexion reçu"_s)) << journal().toStdString();
    EXPECT_TRUE(attendreQue([this] { return fenetreTitree(u"Réglages de Pimlet"_s); })) << arbre().toStdString();
    EXPECT_EQ(pimlet_->state(), QProcess::Running);
}

// Le trousseau verrouillé d'une session ouverte sans mot de passe : son invite de déverrouillage attend
// l'utilisateur. Le programme démarre sans l'attendre, et un second lancement lui passe son lien au lieu d'être
// refusé ; la session se lit quand l'invite a sa réponse.
TEST_F(PimletX11, UnTrousseauQuiAttendSonInviteNeRetientNiLeDemarrageNiUnSecondLancement)
{
    BusPrive bus;
    ASSERT_TRUE(bus.demarrer()) << "dbus-daemon manque (scripts/install-deps)";
    secretServiceFactice::SurLeBus surLeBus(bus);
    ASSERT_TRUE(surLeBus.inscrit());
    auto &fournisseur = surLeBus.fournisseur;
    fournisseur.deposer(
        u"session"_s,
        {u"Pimlet : session du compte"_s,
         {{u"server"_s, u"fr.pimlet.Pimlet"_s}, {u"user"_s, u"session-pimlet"_s}, {u"type"_s, u"plaintext"_s}},
         "pml_session",
         u"text/plain"_s});
    fournisseur.verrouiller(false);
    fournisseur.retenirInvites();
    const QString dossier = maison_.filePath(u".config/fr.pimlet.Pimlet"_s);
    ASSERT_TRUE(QDir().mkpath(dossier));
    QFile defauts(dossier + u"/defauts.json"_s);
    ASSERT_TRUE(defauts.open(QIODevice::WriteOnly));
    defauts.write(QJsonDocument(dejaCommence()).toJson());
    defauts.close();
    auto environnement = environnementPimlet();
    environnement.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus.adresse());
    pimlet_ = demarrer(QStringLiteral(PIMLET_EXECUTABLE), {}, environnement);

    ASSERT_TRUE(borne::attendreQue([&] { return fournisseur.invitesMontrees() == 1; })) << journal().toStdString();
    ASSERT_TRUE(attendreAuJournal(u"icône de la barre des menus posée"_s)) << journal().toStdString();
    QProcess second;
    second.setProcessEnvironment(environnement);
    second.start(QStringLiteral(PIMLET_EXECUTABLE), {u"pimlet://connexion?t=pml_"_s + QString(43, u'k')});
    ASSERT_TRUE(second.waitForFinished(borne::patienceMs));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(attendreAuJournal(u"lien de connexion reçu"_s)) << journal().toStdString();
    EXPECT_TRUE(attendreQue([this] { return fenetreTitree(u"Réglages de Pimlet"_s); })) << arbre().toStdString();
    // L'invite attend toujours : rien de tout cela ne l'a attendue.
    EXPECT_TRUE(fournisseur.verrouillee());

    fournisseur.repondreAuxInvites(false);
    EXPECT_TRUE(borne::attendreQue([&] { return !fournisseur.verrouillee(); }));
    EXPECT_EQ(pimlet_->state(), QProcess::Running);
}

// Un flot de connexions muettes, bien au-delà de la limite de fichiers ouverts que l'essai donne au programme :
// le programme relève sa limite douce à la dure, garde sa prise, et un lancement suivant lui passe son lien.
TEST_F(PimletX11, UnFlotDeConnexionsNeFermePasLaPriseDuProgramme)
{
    constexpr rlim_t douce = 64;
    constexpr rlim_t dure = 256;
    constexpr int flot = 1049;
    rlimit essai{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &essai), 0);
    if (essai.rlim_max < rlim_t(flot) + 64)
        GTEST_SKIP() << "la limite dure de l'essai ne permet pas le flot";
    pimlet_ = std::make_unique<QProcess>();
    pimlet_->setProcessEnvironment(environnementPimlet());
    // Dans l'enfant, avant son programme : seulement un appel système.
    pimlet_->setChildProcessModifier([] {
        const rlimit basse{douce, dure};
        ::setrlimit(RLIMIT_NOFILE, &basse);
    });
    pimlet_->start(QStringLiteral(PIMLET_EXECUTABLE), QStringList());
    ASSERT_TRUE(pimlet_->waitForStarted(borne::patienceMs));
    ASSERT_TRUE(attendreAuJournal(u"icône de la barre des menus posée"_s)) << journal().toStdString();
    QFile limites(u"/proc/%1/limits"_s.arg(pimlet_->processId()));
    ASSERT_TRUE(limites.open(QIODevice::ReadOnly));
    const QString ligneLimite =
        QString::fromLatin1(limites.readAll()).split(u'\n').filter(u"Max open files"_s).value(0);
    EXPECT_EQ(ligneLimite.simplified(), u"Max open files 256 256 files"_s);

    const QByteArray chemin = QFile::encodeName(QDir(execution_.path()).filePath(u"pimlet.prise"_s));
    ASSERT_LT(static_cast<std::size_t>(chemin.size()), sizeof(sockaddr_un::sun_path));
    // Le flot vient d'un processus à lui, à sa pleine limite, qui tient ses connexions muettes jusqu'à la fin de
    // l'essai.
    FlotDeConnexions connexions;
    ASSERT_TRUE(connexions.tubes());
    rlimit pleine = essai;
    pleine.rlim_cur = pleine.rlim_max;
    ASSERT_TRUE(connexions.lancer(chemin, flot, pleine));
    ASSERT_TRUE(connexions.pret(borne::patienceMs)) << "le flot ne passe pas";

    // Le flot tenu, un lancement suivant arrive derrière lui et passe son lien au programme qui tourne.
    QProcess second;
    second.setProcessEnvironment(environnementPimlet());
    second.start(QStringLiteral(PIMLET_EXECUTABLE), {u"pimlet://connexion?t=pml_"_s + QString(43, u'f')});
    ASSERT_TRUE(borne::attendreFin(second)) << journal().toStdString();
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(attendreAuJournal(u"lien de connexion reçu"_s)) << journal().toStdString();
    EXPECT_EQ(pimlet_->state(), QProcess::Running);
    EXPECT_TRUE(QFile::exists(QFile::decodeName(chemin)));
}

// La prise du programme qui tourne effacée (un nettoyage du dossier d'exécution) : un second lancement ne démarre
// pas un autre programme sur les mêmes données, il le dit et s'arrête, sans prendre la place de la prise.
TEST_F(PimletX11, UnSecondProgrammeEstRefuseTantQueLePremierTientLesDonnees)
{
    lancerPimletAvec({}, dejaCommence());
    ASSERT_TRUE(attendreAuJournal(u"icône de la barre des menus posée"_s)) << journal().toStdString();
    const QString prise = QDir(execution_.path()).filePath(u"pimlet.prise"_s);
    ASSERT_TRUE(QFile::remove(prise));

    QProcess second;
    second.setProcessEnvironment(environnementPimlet());
    second.start(QStringLiteral(PIMLET_EXECUTABLE), {u"pimlet://connexion?t=pml_"_s + QString(43, u'g')});
    ASSERT_TRUE(borne::attendreFin(second)) << "un second programme tourne";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    const QString erreurs = QString::fromUtf8(second.readAllStandardError());
    EXPECT_TRUE(erreurs.contains(u"le programme déjà lancé ne répond pas"_s)) << erreurs.toStdString();
    EXPECT_FALSE(QFile::exists(prise));
    EXPECT_EQ(pimlet_->state(), QProcess::Running);
    EXPECT_FALSE(journal().contains(u"lien de connexion reçu"_s));
}

// Un dossier à la place du verrou des données : le programme, lancé comme on le lance, ne démarre pas, le dit d'une
// seule ligne dans la langue de l'interface, et n'écrit rien, ni données ni prise.
TEST_F(PimletX11, UnVerrouDesDonneesQuiNeSePrendPasArreteLeDemarrageSansRienEcrire)
{
    const QString donnees = maison_.filePath(u".local/share/fr.pimlet.Pimlet"_s);
    const QString verrou = donnees + u"/pimlet.instance"_s;
    ASSERT_TRUE(QDir().mkpath(verrou));
    const QString prise = QDir(execution_.path()).filePath(u"pimlet.prise"_s);
    const std::pair<QString, QString> langues[] = {
        {u"fr"_s, u"pimlet : le verrou des données ne peut pas être pris : %1\n"_s},
        {u"en"_s, u"pimlet: the data lock cannot be taken: %1\n"_s},
    };
    for (const auto &[langue, ligne] : langues) {
        SCOPED_TRACE(langue.toStdString());
        QProcessEnvironment environnement = environnementPimlet();
        // Le journal tel qu'il est par défaut.
        environnement.remove(u"QT_LOGGING_RULES"_s);
        environnement.insert(u"LANGUAGE"_s, langue);
        QProcess lance;
        lance.setProcessEnvironment(environnement);
        lance.start(QStringLiteral(PIMLET_EXECUTABLE), {u"pimlet://connexion?t=pml_"_s + QString(43, u'v')});
        ASSERT_TRUE(borne::attendreFin(lance)) << "le programme a démarré";
        EXPECT_EQ(lance.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(lance.exitCode(), 1);
        const QString erreurs = QString::fromUtf8(lance.readAllStandardError());
        EXPECT_EQ(erreurs, ligne.arg(verrou)) << erreurs.toStdString();
        EXPECT_EQ(QDir(donnees).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{u"pimlet.instance"_s});
        EXPECT_TRUE(QDir(verrou).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(prise));
    }
}

// Un second lancement à la ligne fausse échoue sans déranger le premier ; un lien mal formé passe au premier, qui
// dit sur la page du compte qu'il n'est pas valide, et ce lancement-là échoue aussi.
TEST_F(PimletX11, UnSecondLancementRefuseOuAuLienMalFormeEchoue)
{
    lancerPimletAvec({}, dejaCommence());
    ASSERT_TRUE(attendreAuJournal(u"icône de la barre des menus posée"_s)) << journal().toStdString();
    const auto second = [this](const QStringList &arguments) {
        QProcess processus;
        processus.setProcessEnvironment(environnementPimlet());
        processus.start(QStringLiteral(PIMLET_EXECUTABLE), arguments);
        EXPECT_TRUE(processus.waitForFinished(borne::patienceMs));
        EXPECT_EQ(processus.exitStatus(), QProcess::NormalExit);
        return std::pair{processus.exitCode(), QString::fromUtf8(processus.readAllStandardError())};
    };
    const auto [codeRefus, erreurRefus] = second({u"--bogus"_s});
    EXPECT_EQ(codeRefus, 2);
    EXPECT_EQ(erreurRefus, u"pimlet : option inconnue : --bogus (voir « pimlet --help »)\n"_s);

    const auto [codeLien, erreurLien] = second({u"pimlet://bogus"_s});
    EXPECT_EQ(codeLien, 1);
    EXPECT_TRUE(erreurLien.startsWith(u"pimlet : ce lien de connexion n'est pas valide.\n"_s))
        << erreurLien.toStdString();
    ASSERT_TRUE(attendreAuJournal(u"lien de connexion mal formé"_s)) << journal().toStdString();
    EXPECT_TRUE(attendreQue([this] { return fenetreTitree(u"Réglages de Pimlet"_s); })) << arbre().toStdString();
    // Le lancement refusé n'a rien passé : une réouverture l'aurait dit avant le lien.
    EXPECT_FALSE(journal().contains(u"Pimlet rouvert"_s)) << journal().toStdString();
    EXPECT_FALSE(journal().contains(u"lien de connexion reçu"_s)) << journal().toStdString();
    EXPECT_EQ(pimlet_->state(), QProcess::Running);
}

// Sur un affichage aussi, un scénario que le mode ne connaît pas refuse la ligne avant tout : une ligne dans la
// langue de la personne sur la sortie d'erreur, rien sur la sortie standard, et 2.
TEST_F(PimletX11, UnScenarioInconnuEstRefuseDansLaLangueDeLaPersonne)
{
    for (const QString &mode : {u"--essai-textes"_s, u"--essai-alfred"_s}) {
        QProcess processus;
        processus.setProcessEnvironment(environnementEnLangue(u"de_DE.UTF-8"_s, false));
        processus.start(QStringLiteral(PIMLET_EXECUTABLE), {mode, u"zqzz"_s});
        ASSERT_TRUE(processus.waitForFinished(borne::patienceMs)) << mode.toStdString();
        EXPECT_EQ(processus.exitStatus(), QProcess::NormalExit) << mode.toStdString();
        EXPECT_EQ(processus.exitCode(), 2) << mode.toStdString();
        EXPECT_EQ(processus.readAllStandardOutput(), QByteArray()) << mode.toStdString();
        EXPECT_EQ(QString::fromUtf8(processus.readAllStandardError()), u"pimlet: unbekanntes Szenario: „zqzz“\n"_s)
            << mode.toStdString();
    }
}

TEST_F(PimletX11, LeMenuDeLIconeOuvreLaBarreQuiCalcule)
{
    lancerPimletAvec({}, dejaCommence());
    std::optional<QPoint> icone;
    ASSERT_TRUE(attendreQue([&] { return (icone = iconeDansLaZone()).has_value(); })) << arbre().toStdString();
    ASSERT_TRUE(attendreQue([this] { return journal().contains(u" démarré, relais"_s); })) << journal().toStdString();
    // Un clic sur l'icône ouvre le menu ; sous le bloc des fenêtres (un titre grisé, « Enregistrer mes
    // fenêtres… » sans espace ni règle), « Ouvrir la barre » ouvre la barre, qui prend le clavier.
    // L'icône peut être plantée avant que le programme n'écoute ses clics : on reclique jusqu'au menu.
    const qsizetype avant = fenetresVisibles();
    bool menu = false;
    for (int essai = 0; essai < 5 && !menu; ++essai) {
        // La zone peut se réarranger après l'arrivée de l'icône : sa place est relue à chaque essai.
        if (const auto ici = iconeDansLaZone())
            icone = ici;
        // Le pointeur arrive sur l'icône, comme une main : il entre dans sa fenêtre avant de cliquer.
        xdotool({u"mousemove"_s, u"10"_s, u"400"_s});
        xdotool({u"mousemove"_s, QString::number(icone->x()), QString::number(icone->y()), u"click"_s, u"1"_s});
        menu = attendreQue([&] { return fenetresVisibles() > avant; }, std::chrono::seconds(3));
    }
    ASSERT_TRUE(menu) << arbre().toStdString();
    xdotool({u"key"_s, u"Down"_s, u"Down"_s, u"Return"_s});
    ASSERT_TRUE(attendreAuJournal(u"barre au clavier"_s)) << journal().toStdString();
    taperPuisEntree(u"2+3"_s);
    ASSERT_TRUE(attendreAuJournal(u"calcul copié"_s)) << journal().toStdString();
    EXPECT_EQ(serveur().lirePressePapiers(u"UTF8_STRING"_s), QByteArray("5"));
}

TEST_F(PimletX11, UneToucheTenueParUnAutreClientOuvreLesReglages)
{
    // Le gestionnaire de fenêtres tient déjà Alt-Espace (son menu de fenêtre) : la touche par défaut est prise.
    lancerPimletAvec({}, dejaCommence());
    ASSERT_TRUE(attendreQue([this] { return journal().contains(u" démarré, relais"_s); })) << journal().toStdString();
    EXPECT_TRUE(journal().contains(u"raccourci ⌥Espace : déjà pris par une autre appli"_s)) << journal().toStdString();
    EXPECT_TRUE(attendreQue([this] { return fenetreTitree(u"Réglages de Pimlet"_s); })) << arbre().toStdString();
}

TEST_F(PimletX11, LaToucheDOuvertureOuvreLaBarreQuiCalcule)
{
    lancerPimletAvec({}, avecControleOptionK());
    ASSERT_TRUE(attendreAuJournal(u" démarré, relais"_s)) << journal().toStdString();
    ASSERT_TRUE(journal().contains(u"raccourci ⌃⌥K : enregistré"_s)) << journal().toStdString();
    xdotool({u"key"_s, u"ctrl+alt+k"_s});
    ASSERT_TRUE(attendreAuJournal(u"barre au clavier"_s)) << journal().toStdString();
    taperPuisEntree(u"2+3"_s);
    ASSERT_TRUE(attendreAuJournal(u"calcul copié"_s)) << journal().toStdString();
    EXPECT_EQ(serveur().lirePressePapiers(u"UTF8_STRING"_s), QByteArray("5"));
}

// Une construction sans clé des mises à jour : « Rechercher les mises à jour… » de la barre montre la carte qui dit
// que cette version ne se met pas à jour, en haut à droite ; elle a le clavier, et Entrée la ferme.
TEST_F(PimletX11, SansMiseAJourLaCarteDeLaRechercheALeClavierEtEntreeLaFerme)
{
    lancerPimletAvec({}, avecControleOptionK());
    ASSERT_TRUE(attendreAuJournal(u"raccourci ⌃⌥K : enregistré"_s)) << journal().toStdString();
    xdotool({u"key"_s, u"ctrl+alt+k"_s});
    ASSERT_TRUE(attendreAuJournal(u"barre au clavier"_s)) << journal().toStdString();
    taperPuisEntree(u"Rechercher les mises à jour"_s);
    ASSERT_TRUE(attendreAuJournal(u"cette version ne se met pas à jour"_s)) << journal().toStdString();

    const int largeurEcran = QString::fromUtf8(serveur().executer(u"xdotool"_s, {u"getdisplaygeometry"_s}).sortie)
                                 .split(u' ')
                                 .value(0)
                                 .toInt();
    // La fenêtre montrée qui a le clavier selon le gestionnaire, et son cadre ; rien sans elle.
    const auto active = [this]() -> std::optional<std::pair<QString, QRect>> {
        const QString id = QString::fromUtf8(serveur().executer(u"xdotool"_s, {u"getactivewindow"_s}).sortie).trimmed();
        if (id.isEmpty())
            return std::nullopt;
        const QString texte = QString::fromUtf8(serveur().executer(u"xwininfo"_s, {u"-id"_s, id}).sortie);
        if (!texte.contains(u"IsViewable"_s))
            return std::nullopt;
        return std::pair{id, cadre(id.toULongLong())};
    };
    std::optional<std::pair<QString, QRect>> carte;
    ASSERT_TRUE(attendreQue([&] {
        carte = active();
        return carte && carte->second.right() + 1 == largeurEcran - 12;
    })) << (carte ? carte->first.toStdString() : std::string("aucune fenêtre active"))
        << journal().toStdString();
    const QString classe =
        QString::fromUtf8(serveur().executer(u"xprop"_s, {u"-id"_s, carte->first, u"WM_CLASS"_s}).sortie);
    EXPECT_TRUE(classe.contains(u"fr.pimlet.Pimlet"_s)) << classe.toStdString();

    xdotool({u"key"_s, u"Return"_s});
    EXPECT_TRUE(attendreQue([&] {
        const auto issue = serveur().executer(u"xwininfo"_s, {u"-id"_s, carte->first});
        return !QString::fromUtf8(issue.sortie).contains(u"IsViewable"_s);
    }));
}

TEST_F(PimletX11, LeNomDUneApplicationPuisEntreeLaLance)
{
    const QString trace = installerZorglub();
    ASSERT_FALSE(trace.isEmpty());

    lancerPimletAvec({}, avecControleOptionK());
    // Le catalogue des applications se lit en fond au démarrage.
    ASSERT_TRUE(attendreAuJournal(u"catalogue : "_s)) << journal().toStdString();
    ASSERT_TRUE(journal().contains(u"raccourci ⌃⌥K : enregistré"_s)) << journal().toStdString();
    xdotool({u"key"_s, u"ctrl+alt+k"_s});
    ASSERT_TRUE(attendreAuJournal(u"barre au clavier"_s)) << journal().toStdString();
    taperPuisEntree(u"zorglub"_s);
    EXPECT_TRUE(attendreQue([&] { return QFile::exists(trace); }));
}

// Le programme démarré par un parent qui lui laisse un tube ouvert (un shell, une session) : l'application qu'il
// lance de la barre n'en hérite pas, elle n'a que ses trois entrées et sorties.
TEST_F(PimletX11, UneApplicationLanceeDeLaBarreNHeriteRienDeCeQuePimletAHerite)
{
    essais::Dormeur dormeur;
    ASSERT_TRUE(installerZorglub(dormeur.exec()));
    const essais::TubeHeritable tube;
    ASSERT_TRUE(tube.ouvert());

    lancerPimletAvec({}, avecControleOptionK());
    // Le programme tient bien le tube de son parent.
    const QString cible = essais::cibleDuDescripteur(::getpid(), tube.ecriture());
    ASSERT_TRUE(cible.startsWith(u"pipe:"_s)) << cible.toStdString();
    EXPECT_EQ(essais::cibleDuDescripteur(pimlet_->processId(), tube.ecriture()), cible);
    ASSERT_TRUE(attendreAuJournal(u"catalogue : "_s)) << journal().toStdString();
    ASSERT_TRUE(journal().contains(u"raccourci ⌃⌥K : enregistré"_s)) << journal().toStdString();
    xdotool({u"key"_s, u"ctrl+alt+k"_s});
    ASSERT_TRUE(attendreAuJournal(u"barre au clavier"_s)) << journal().toStdString();
    taperPuisEntree(u"zorglub"_s);
    ASSERT_TRUE(attendreQue([&] { return dormeur.trouve(); })) << journal().toStdString();
    EXPECT_EQ(essais::descripteursDe(dormeur.pid()).join(u' ').toStdString(), "0 1 2");
}

// Sous openbox seul (XDG_CURRENT_DESKTOP vide), la barre montre une icône sur chaque ligne : une application qui ne
// nomme pas d'icône, ou une introuvable, prend celle des applications du thème de Debian. Lancé comme une personne le
// lance, le journal par défaut, en français et en anglais ; le journal des infos ouvert, il nomme le thème.
TEST_F(PimletX11, SansBureauChaqueLigneDeLaBarreMontreUneIcone)
{
    ASSERT_FALSE(installerZorglub().isEmpty());
    QFile perdue(maison_.filePath(u".local/share/applications/zorglub-perdu.desktop"_s));
    ASSERT_TRUE(perdue.open(QIODevice::WriteOnly));
    perdue.write("[Desktop Entry]\nType=Application\nName=Zorglub perdu\nExec=/usr/bin/true\nIcon=introuvable-zz\n");
    perdue.close();
    const struct
    {
        QString lang;
        bool journal;
    } cas[] = {
        {u"fr_FR.UTF-8"_s, false},
        {u"en_US.UTF-8"_s, false},
        {u"fr_FR.UTF-8"_s, true},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.lang.toStdString() + (c.journal ? ", journal des infos" : ", journal par défaut"));
        const auto environnement = environnementEnLangue(c.lang, c.journal);
        ASSERT_FALSE(environnement.contains(u"XDG_CURRENT_DESKTOP"_s));
        lancerPimletAvec({}, avecControleOptionK(), environnement);
        // L'icône dans la zone de notification : la touche d'ouverture est prise juste avant qu'elle ne se plante.
        ASSERT_TRUE(attendreQue([this] { return iconeDansLaZone().has_value(); }))
            << journal().toStdString() << arbre().toStdString();
        xdotool({u"key"_s, u"ctrl+alt+k"_s});
        ASSERT_TRUE(attendreQue([this] { return fenetreVisible(u"Pimlet"_s).has_value(); }))
            << journal().toStdString() << arbre().toStdString();
        if (c.journal) {
            EXPECT_TRUE(journal().contains(u"thème d'icônes : Adwaita"_s)) << journal().toStdString();
        }
        xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"zorglub"_s});
        // Sous le champ : les deux applications (le catalogue arrive quand il est lu), la question à l'assistant, la
        // recherche sur le web.
        QImage image;
        QList<std::pair<int, int>> lignes;
        EXPECT_TRUE(attendreQue([&] {
            const auto barre = fenetreVisible(u"Pimlet"_s);
            if (!barre)
                return false;
            image = ecranX11::image(barre->second);
            lignes = lignesDeResultats(image);
            return lignes.size() >= 5;
        })) << lignes.size()
            << " lignes\n"
            << journal().toStdString();
        ASSERT_GE(lignes.size(), 5);
        // Gardée à côté des images des essais, pour la voir.
        const QString images = QDir::temp().filePath(u"pimlet-images"_s);
        QDir().mkpath(images);
        image.save(images + u"/barre-icones-"_s + c.lang + (c.journal ? u"-journal"_s : u""_s) + u".png"_s);
        // Chaque ligne sous le champ : sa place d'icône (28 de côté, à 20 du bord, centrée sur la ligne) diffère du
        // fond.
        for (qsizetype i = 1; i < lignes.size(); ++i) {
            const int milieu = (lignes[i].first + lignes[i].second) / 2;
            const QRgb fond = image.pixel(560, milieu);
            int points = 0;
            for (int y = milieu - 14; y < milieu + 14; ++y) {
                for (int x = 20; x < 48; ++x) {
                    const QRgb point = image.pixel(x, y);
                    const int ecart = std::abs(qRed(point) - qRed(fond)) + std::abs(qGreen(point) - qGreen(fond)) +
                                      std::abs(qBlue(point) - qBlue(fond));
                    points += ecart > 60 ? 1 : 0;
                }
            }
            EXPECT_GT(points, 60) << "ligne " << i << " à " << milieu;
        }
        arreterPimlet();
        erreurs_.clear();
    }
}

TEST_F(PimletX11, LesFavorisDUnProfilChromeSontLusAuDemarrage)
{
    // Un profil Chrome avec un favori, là où le bureau range la configuration.
    const QString chrome = maison_.filePath(u".config/google-chrome"_s);
    ASSERT_TRUE(QDir().mkpath(chrome + u"/Default"_s));
    QFile etat(chrome + u"/Local State"_s);
    ASSERT_TRUE(etat.open(QIODevice::WriteOnly));
    etat.write(R"({"profile":{"info_cache":{"Default":{"name":"Moi"}}}})");
    etat.close();
    QFile favoris(chrome + u"/Default/Bookmarks"_s);
    ASSERT_TRUE(favoris.open(QIODevice::WriteOnly));
    favoris.write(R"({"version":1,"roots":{
        "bookmark_bar":{"type":"folder","name":"Barre","children":[
            {"type":"url","name":"Documentation de Zorglub","url":"https://zorglub.example/doc"}]},
        "other":{"type":"folder","name":"Autres","children":[]}}})");
    favoris.close();

    lancerPimletAvec({}, dejaCommence());
    EXPECT_TRUE(attendreAuJournal(u"pages web : 1 en mémoire"_s));
}

TEST_F(PimletX11, SansChromeLHistoriqueEtLesFavorisDeChromiumSontLus)
{
    // Le profil du Chromium de Debian, seul : son historique et ses favoris arrivent dans la barre.
    const QString chromium = maison_.filePath(u".config/chromium/Default"_s);
    essais::historiqueChrome(chromium + u"/History"_s, {{u"https://historique.example/"_s, u"Déjà vu"_s, 4, 1,
                                                         essais::tempsChrome(QDateTime::currentDateTimeUtc())}});
    essais::ecrire(chromium + u"/Bookmarks"_s,
                   essais::favorisChrome({essais::favori(u"https://favori.example/"_s, u"Favori"_s)}));

    lancerPimletAvec({}, dejaCommence());
    EXPECT_TRUE(attendreAuJournal(u"pages web : 2 en mémoire"_s));
}

TEST_F(PimletX11, RouverteAussitotFermeeLaBarreGardeLeClavier)
{
    // Une autre application a le clavier : chaque fermeture le lui rend.
    const auto autre = demarrer(QStringLiteral(PIMLET_FENETRE_X11), {}, environnementPimlet());
    ASSERT_TRUE(attendreQue([&] { return autre->canReadLine() || autre->waitForReadyRead(50); }));
    lancerPimletAvec({}, avecControleOptionK());
    ASSERT_TRUE(attendreAuJournal(u"raccourci ⌃⌥K : enregistré"_s)) << journal().toStdString();
    xdotool({u"key"_s, u"ctrl+alt+k"_s});
    ASSERT_TRUE(attendreAuJournal(u"barre au clavier"_s)) << journal().toStdString();
    // Fermée puis rouverte d'un même geste : la désactivation tardive de la première ouverture ne la ferme pas.
    xdotool({u"key"_s, u"--delay"_s, u"50"_s, u"ctrl+alt+k"_s, u"ctrl+alt+k"_s});
    ASSERT_TRUE(attendreQue([this] { return journal().count(u"barre affichée"_s) == 2; })) << journal().toStdString();
    taperPuisEntree(u"2+3"_s);
    ASSERT_TRUE(attendreAuJournal(u"calcul copié"_s)) << journal().toStdString();
    EXPECT_EQ(serveur().lirePressePapiers(u"UTF8_STRING"_s), QByteArray("5"));
}

TEST_F(PimletX11, LaVerificationDesTouchesDitPriseCelleDuGestionnaireEtEnregistreLaLibre)
{
    // Le gestionnaire de fenêtres tient Alt-Espace ; personne ne tient Ctrl-Alt-Super-L.
    lancerPimlet({u"--essai"_s, u"raccourci"_s, u"--langue"_s, u"fr"_s});
    attendreFinSansEchec();
    EXPECT_EQ(sortie(), u"⌥Espace : déjà pris par une autre appli\n⌃⌥⌘L : enregistré\n"
                        "⌥Espace : déjà pris par une autre appli\n"_s);
}

TEST_F(PimletX11, UneToucheTenueParUnAutreClientResteASonClientMemeEnPartage)
{
    // Un autre client du serveur saisit Alt-F5 (F5 est à la place 96 du clavier de référence).
    plateforme::TouchesGlobalesX11 autre(serveur().affichage().toLocal8Bit());
    ASSERT_TRUE(autre.enregistrer(96, plateforme::TouchesGlobales::option, 1, true).enregistree());
    for (const QStringList &options : {QStringList{}, QStringList{u"--partage"_s}}) {
        sortie_.clear();
        lancerPimlet(QStringList{u"--essai"_s, u"tenir-raccourci"_s, u"--combinaison"_s, u"opt-f5"_s, u"--duree"_s,
                                 u"1"_s, u"--langue"_s, u"fr"_s} +
                     options);
        attendreFinSansEchec();
        // X11 n'a pas d'écoute partagée : la touche reste prise.
        EXPECT_EQ(sortie(), u"tenu : ⌥F5 déjà pris par une autre appli pour 1 s\ntenu : ⌥F5 rendu\n"_s)
            << options.join(u' ').toStdString();
    }
}

TEST_F(PimletX11, UneToucheTenueDitLAppuiEnvoyeParXTest)
{
    // Pas de Ctrl-Alt-F… : le serveur garde ces touches pour changer de console.
    lancerPimlet({u"--essai"_s, u"tenir-raccourci"_s, u"--combinaison"_s, u"shift-f9"_s, u"--duree"_s, u"2"_s,
                  u"--langue"_s, u"fr"_s});
    ASSERT_TRUE(attendreQue([this] { return sortie().contains(u"\n"_s); })) << journal().toStdString();
    ASSERT_EQ(sortie(), u"tenu : ⇧F9 enregistré pour 2 s\n"_s);
    xdotool({u"key"_s, u"shift+F9"_s});
    attendreFinSansEchec();
    const QStringList lignes = sortie().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lignes.size(), 3) << sortie().toStdString();
    EXPECT_TRUE(QRegularExpression(u"^tenu : appui reçu à \\d\\d:\\d\\d:\\d\\d$"_s).match(lignes.at(1)).hasMatch())
        << lignes.at(1).toStdString();
    EXPECT_EQ(lignes.at(2), u"tenu : ⇧F9 rendu"_s);
}

TEST_F(PimletX11, UneTouchePriseAuDemarrageOuvreLesReglagesQueLeSuiviDit)
{
    plateforme::TouchesGlobalesX11 autre(serveur().affichage().toLocal8Bit());
    ASSERT_TRUE(autre.enregistrer(96, plateforme::TouchesGlobales::option, 1, true).enregistree());
    lancerPimlet({u"--essai"_s, u"raccourci-pris"_s, u"--combinaison"_s, u"opt-f5"_s, u"--repli"_s, u"ctrl-opt-f9"_s,
                  u"--duree"_s, u"1"_s, u"--langue"_s, u"fr"_s});
    attendreFinSansEchec();
    EXPECT_EQ(sortie(), u"0 s : raccourci ⌥F5 ; aide : ⌥F5 pris (autre), repli ⌃⌥F9, en attente true ; message : Ce "
                        "raccourci est déjà pris : pour l'instant, il n'ouvre pas Pimlet. ; fenêtres : "
                        "[\"Réglages de Pimlet\"] ; onglet : general ; avis : aucun\n"_s);
}

// « Réglages… » du menu de l'icône ouvre la vraie fenêtre des réglages, 900 × 700, au milieu de l'écran sous la
// souris ; déplacée, fermée puis rouverte du menu, elle revient où on l'a laissée.
TEST_F(PimletX11, LesReglagesDuMenuSOuvrentAuMilieuEtRouvrentOuOnLesALaisses)
{
    lancerPimletAvec({}, avecControleOptionK());
    ASSERT_TRUE(attendreAuJournal(u" démarré, relais"_s)) << journal().toStdString();
    const QString titre = u"Réglages de Pimlet"_s;
    // Sous le bloc des fenêtres (un titre grisé, « Enregistrer mes fenêtres… »), « Ouvrir la barre », puis
    // « Réglages… ».
    ASSERT_TRUE(ouvrirLeMenu()) << arbre().toStdString();
    xdotool({u"key"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Return"_s});
    std::optional<std::pair<QString, QRect>> reglages;
    ASSERT_TRUE(attendreQue([&] { return (reglages = fenetreVisible(titre)).has_value(); })) << arbre().toStdString();
    // Un seul écran de 1280 × 800, la zone de notification en haut : au milieu, à sa taille.
    ASSERT_TRUE(attendreQue([&] {
        return (reglages = fenetreVisible(titre)) && reglages->second.size() == QSize(900, 700);
    })) << (reglages ? reglages->second.width() : -1)
        << "×" << (reglages ? reglages->second.height() : -1);
    EXPECT_LE(std::abs(reglages->second.center().x() - 640), 12) << reglages->second.x();
    EXPECT_GE(reglages->second.top(), 0);
    EXPECT_LE(reglages->second.bottom(), 800);

    xdotool({u"windowmove"_s, u"--sync"_s, reglages->first, u"50"_s, u"60"_s});
    ASSERT_TRUE(attendreQue([&] { return (reglages = fenetreVisible(titre)) && reglages->second.x() < 200; }));
    const QRect laissee = reglages->second;
    xdotool({u"windowactivate"_s, u"--sync"_s, reglages->first});
    xdotool({u"key"_s, u"--clearmodifiers"_s, u"alt+F4"_s});
    ASSERT_TRUE(attendreQue([&] { return !fenetreVisible(titre); })) << arbre().toStdString();

    ASSERT_TRUE(ouvrirLeMenu()) << arbre().toStdString();
    xdotool({u"key"_s, u"Down"_s, u"Down"_s, u"Down"_s, u"Return"_s});
    EXPECT_TRUE(attendreQue([&] { return (reglages = fenetreVisible(titre)) && reglages->second == laissee; }))
        << "laissée en " << laissee.x() << "," << laissee.y() << ", rouverte en "
        << (reglages ? reglages->second.x() : -1) << "," << (reglages ? reglages->second.y() : -1);
    EXPECT_EQ(pimlet_->state(), QProcess::Running);
}

// « Enregistrer mes fenêtres maintenant » cliqué dans la page des espaces, le nom donné dans la barre, Entrée : revenus
// aux réglages, l'onglet « Général » de la barre latérale est tel qu'avant, sans l'anneau du clavier (le bouton grisé
// le temps de l'enregistrement, puis la page refaite, laissaient la fenêtre sans clavier, et Qt le donnait au premier
// onglet). Lancé comme une personne le lance, le journal par défaut, en français et en anglais.
TEST_F(PimletX11, EnregistrerMesFenetresDepuisLesEspacesNeMetPasLAnneauSurGeneral)
{
    using corvane::OngletReglages;
    for (const QString &lang : {u"fr_FR.UTF-8"_s, u"en_US.UTF-8"_s}) {
        SCOPED_TRACE(lang.toStdString());
        const corvane::RemplacementLocalisation ici(lang.startsWith(u"fr"_s) ? corvane::LangueInterface::fr
                                                                             : corvane::LangueInterface::en);
        QFile::remove(maison_.filePath(u".local/share/fr.pimlet.Pimlet/fenetres.json"_s));
        lancerPimletAvec({}, avecControleOptionK(), environnementEnLangue(lang, false));
        ASSERT_TRUE(attendreQue([&] { return iconeDansLaZone().has_value(); })) << arbre().toStdString();
        // La barre à sa touche, puis Ctrl+, : les réglages.
        const QString titreReglages = corvane::Localisation::texte(u"Réglages de Pimlet");
        std::optional<std::pair<QString, QRect>> reglages;
        ASSERT_TRUE(attendreQue([&] {
            if ((reglages = fenetreVisible(titreReglages)))
                return true;
            xdotool({u"key"_s, u"ctrl+alt+k"_s});
            if (attendreQue([&] { return fenetreVisible(u"Pimlet"_s).has_value(); }, std::chrono::seconds(5)))
                xdotool({u"key"_s, u"ctrl+comma"_s});
            return attendreQue([&] { return (reglages = fenetreVisible(titreReglages)).has_value(); },
                               std::chrono::seconds(5));
        })) << arbre().toStdString();
        ASSERT_TRUE(attendreQue([&] { return activer(reglages->first); }));
        const auto clic = [&](QPoint point) {
            point += cadre(reglages->first.toULongLong()).topLeft();
            xdotool({u"mousemove"_s, u"--sync"_s, QString::number(point.x()), QString::number(point.y()), u"click"_s,
                     u"1"_s});
        };
        // L'onglet « Général », choisi à l'ouverture, puis tel qu'il se montre quand la page des espaces l'est.
        std::optional<QPoint> general;
        ASSERT_TRUE(attendreQue(
            [&] { return (general = tuileDeLOnglet(reglages->first, OngletReglages::general)).has_value(); }));
        const QRect rangee(8, general->y() - 19, corvane::BarreLateraleReglages::largeur - 16, 38);
        const auto onglet = [&] { return image(reglages->first).copy(rangee); };
        // Choisi, stable d'une lecture à l'autre : la fenêtre peut encore se peindre.
        QImage choisi;
        QImage lu;
        ASSERT_TRUE(attendreQue([&] {
            lu = onglet();
            const bool stable = !lu.isNull() && lu == choisi;
            choisi = lu;
            return stable;
        }));
        std::optional<QPoint> tuile;
        ASSERT_TRUE(attendreQue(
            [&] { return (tuile = tuileDeLOnglet(reglages->first, OngletReglages::espaces)).has_value(); }));
        clic(*tuile);
        // L'onglet choisi se remplit de bleu ; l'anneau n'en trace que le tour. Sur une machine chargée, le clic peut
        // ne pas avoir encore changé d'onglet quand l'image est lue.
        const auto rempliDeBleu = [](const QImage &vue) {
            qsizetype bleus = 0;
            for (int y = 0; y < vue.height(); ++y) {
                for (int x = 0; x < vue.width(); ++x) {
                    const QColor c = vue.pixelColor(x, y);
                    bleus += c.blue() >= 180 && c.red() <= 80 && c.green() <= 100;
                }
            }
            return bleus > qsizetype(vue.width()) * vue.height() / 4;
        };
        QImage avant;
        QImage precedente;
        ASSERT_TRUE(attendreQue([&] {
            avant = onglet();
            const bool stable = !avant.isNull() && avant == precedente && avant != choisi && !rempliDeBleu(avant);
            precedente = avant;
            return stable;
        }));
        // Le bouton bleu de l'en-tête de la page, en haut à droite : « Enregistrer mes fenêtres maintenant », à la
        // taille d'un bouton (le bandeau de la touche, sur la page Générale, est bien plus grand).
        const auto boutonEnTete = [&]() -> std::optional<QPoint> {
            const QImage vue = image(reglages->first);
            QRect zone;
            for (int y = 60; y < std::min(vue.height(), 180); ++y) {
                for (int x = corvane::BarreLateraleReglages::largeur; x < vue.width(); ++x) {
                    const QColor c = vue.pixelColor(x, y);
                    if (c.blue() >= 180 && c.red() <= 80 && c.green() <= 100)
                        zone = zone.united(QRect(x, y, 1, 1));
                }
            }
            if (zone.width() < 60 || zone.width() > 360 || zone.height() < 16 || zone.height() > 44)
                return std::nullopt;
            return zone.center();
        };
        std::optional<QPoint> bouton;
        ASSERT_TRUE(attendreQue([&] { return (bouton = boutonEnTete()).has_value(); }));

        clic(*bouton);
        ASSERT_TRUE(attendreQue([&] { return fenetreVisible(u"Pimlet"_s).has_value(); })) << arbre().toStdString();
        xdotool({u"key"_s, u"ctrl+a"_s});
        taperPuisEntree(u"Desk"_s);
        ASSERT_TRUE(attendreQue(
            [&] { return QFile::exists(maison_.filePath(u".local/share/fr.pimlet.Pimlet/fenetres.json"_s)); }));
        // De retour aux réglages, une fois l'image de l'onglet stable.
        ASSERT_TRUE(attendreQue([&] { return activer(reglages->first); }));
        QImage apres;
        ASSERT_TRUE(attendreQue([&] {
            apres = onglet();
            const bool stable = !apres.isNull() && apres == precedente;
            precedente = apres;
            return stable && apres == avant;
        })) << "l'onglet « Général » a changé : voir "
            << [&] {
                   const QDir dossier(maison_.path());
                   avant.save(dossier.filePath(u"general-avant.png"_s));
                   apres.save(dossier.filePath(u"general-apres.png"_s));
                   maison_.setAutoRemove(false);
                   return maison_.path().toStdString();
               }();
        pimlet_->terminate();
        ASSERT_TRUE(borne::attendreFin(*pimlet_));
    }
}

// Ctrl+Q, que le menu montre à côté de « Quitter Pimlet », quitte partout où le programme a le clavier : l'accueil,
// les réglages, la barre et le menu ouvert. Rien ne demande de confirmation : le programme finit, sans erreur.
TEST_F(PimletX11, CtrlQQuitteDeChaqueFenetreDuProgramme)
{
    const auto activer = [this](const QString &titre) {
        std::optional<std::pair<QString, QRect>> fenetre;
        if (!attendreQue([&] { return (fenetre = fenetreVisible(titre)).has_value(); }))
            return false;
        xdotool({u"windowactivate"_s, u"--sync"_s, fenetre->first});
        return attendreQue([&] {
            return QString::fromUtf8(serveur().executer(u"xdotool"_s, {u"getactivewindow"_s}).sortie).trimmed() ==
                   fenetre->first;
        });
    };
    const struct
    {
        const char *ou;
        QJsonObject defauts;
        std::function<bool()> preparer;
    } cas[] = {
        {"l'accueil", QJsonObject{{u"raccourci"_s, touche(40, 1 | 2, u"k"_s)}},
         [&] { return activer(u"Bienvenue"_s); }},
        {"les réglages", avecControleOptionK(),
         [&] {
             // Lancé une seconde fois, il ouvre ses réglages.
             QProcess second;
             second.setProcessEnvironment(environnementPimlet());
             second.start(QStringLiteral(PIMLET_EXECUTABLE), QStringList());
             return borne::attendreFin(second) && activer(u"Réglages de Pimlet"_s);
         }},
        {"la barre", avecControleOptionK(),
         [&] {
             xdotool({u"key"_s, u"ctrl+alt+k"_s});
             return attendreAuJournal(u"barre au clavier"_s);
         }},
        {"le menu", avecControleOptionK(), [&] { return ouvrirLeMenu(); }},
    };
    for (const auto &un : cas) {
        SCOPED_TRACE(un.ou);
        lancerPimletAvec({}, un.defauts);
        ASSERT_TRUE(attendreAuJournal(u"raccourci ⌃⌥K : enregistré"_s)) << journal().toStdString();
        ASSERT_TRUE(un.preparer()) << arbre().toStdString() << journal().toStdString();
        xdotool({u"key"_s, u"ctrl+q"_s});
        ASSERT_TRUE(borne::attendreFin(*pimlet_)) << "Ctrl+Q n'a pas quitté\n" << journal().toStdString();
        EXPECT_EQ(pimlet_->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(pimlet_->exitCode(), 0) << journal().toStdString();
        // Le journal du suivant commence à vide.
        journal();
        erreurs_.clear();
        pimlet_.reset();
    }
}

// Ctrl+, que le menu montre à côté de « Réglages… » ouvre les réglages depuis l'accueil aussi.
TEST_F(PimletX11, CtrlVirguleOuvreLesReglagesDepuisLAccueil)
{
    EXPECT_TRUE(reglagesDepuisLAccueil().has_value()) << arbre().toStdString();
}

// Sous un simple gestionnaire de fenêtres, où aucun portail ne répond, la préférence sombre donnée à GTK (la
// préférence elle-même, ou un thème « -dark ») assombrit les fenêtres du programme ; sans elle, elles restent claires.
TEST_F(PimletX11, SansPortailLaPreferenceSombreDeGtkAssombritLesFenetres)
{
    using corvane::Apparence;
    using corvane::CharteReglages;
    const struct
    {
        const char *dossier;
        QByteArray reglages;
        Apparence attendue;
    } cas[] = {
        {nullptr, {}, Apparence::claire},
        {"gtk-3.0", "[Settings]\ngtk-application-prefer-dark-theme=1\n", Apparence::sombre},
        {"gtk-4.0", "[Settings]\ngtk-theme-name=Adwaita-dark\n", Apparence::sombre},
    };
    for (const auto &un : cas) {
        SCOPED_TRACE(un.dossier ? un.dossier : "sans réglage de GTK");
        const QDir configuration(maison_.filePath(u".config"_s));
        for (const QString &dossier : {u"gtk-3.0"_s, u"gtk-4.0"_s})
            ASSERT_TRUE(QDir(configuration.filePath(dossier)).removeRecursively());
        if (un.dossier) {
            const QString dossier = configuration.filePath(QString::fromLatin1(un.dossier));
            ASSERT_TRUE(QDir().mkpath(dossier));
            QFile fichier(dossier + u"/settings.ini"_s);
            ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
            ASSERT_EQ(fichier.write(un.reglages), un.reglages.size());
        }
        lancerPimletAvec({}, QJsonObject{{u"raccourci"_s, touche(40, 1 | 2, u"k"_s)}});
        std::optional<std::pair<QString, QRect>> accueil;
        ASSERT_TRUE(attendreQue([&] { return (accueil = fenetreVisible(u"Bienvenue"_s)).has_value(); }))
            << arbre().toStdString() << journal().toStdString();
        // Le fond de l'accueil, dans son coin bas gauche, tel que le serveur le montre une fois peint.
        const QColor attendue = CharteReglages::fenetre.pour(un.attendue);
        QColor lue;
        EXPECT_TRUE(attendreQue([&] {
            const QImage vue = image(accueil->first);
            if (vue.isNull())
                return false;
            lue = vue.pixelColor(4, vue.height() - 4);
            return std::abs(lue.red() - attendue.red()) <= 2 && std::abs(lue.green() - attendue.green()) <= 2 &&
                   std::abs(lue.blue() - attendue.blue()) <= 2;
        })) << "lu "
            << lue.name().toStdString() << ", attendu " << attendue.name().toStdString();
        arreterPimlet();
    }
}

// Avec la préférence sombre de GTK, la barre de défilement de la fenêtre des réglages est sombre elle aussi, telle
// que le serveur la montre : la palette de l'application reste celle du bureau, claire ici. Sans la préférence,
// elle est claire.
TEST_F(PimletX11, EnSombreLaBarreDeDefilementDesReglagesEstSombre)
{
    using corvane::Apparence;
    using corvane::CharteReglages;
    for (const Apparence apparence : {Apparence::claire, Apparence::sombre}) {
        const bool sombre = apparence == Apparence::sombre;
        SCOPED_TRACE(sombre ? "sombre" : "claire");
        const QString dossier = maison_.filePath(u".config/gtk-3.0"_s);
        ASSERT_TRUE(QDir(dossier).removeRecursively());
        if (sombre) {
            ASSERT_TRUE(QDir().mkpath(dossier));
            QFile fichier(dossier + u"/settings.ini"_s);
            ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
            fichier.write("[Settings]\ngtk-application-prefer-dark-theme=1\n");
        }
        const std::optional<std::pair<QString, QRect>> reglages = reglagesDepuisLAccueil();
        ASSERT_TRUE(reglages) << arbre().toStdString() << journal().toStdString();
        // La colonne de la barre, le long du bord droit sous le bandeau : ni le fond de la page (la barre est là),
        // et de la clarté de l'apparence.
        const QColor fond = CharteReglages::fenetre.pour(apparence);
        double clarte = -1;
        bool autreQueLeFond = false;
        EXPECT_TRUE(attendreQue([&] {
            const QImage vue = image(reglages->first);
            if (vue.width() < 900 || vue.height() < 300)
                return false;
            double somme = 0;
            int points = 0;
            autreQueLeFond = false;
            for (int y = 80; y < vue.height() - 30; y += 10) {
                const QColor lue = vue.pixelColor(vue.width() - 7, y);
                somme += lue.lightness();
                ++points;
                autreQueLeFond = autreQueLeFond || lue.rgb() != fond.rgb();
            }
            clarte = somme / points;
            return autreQueLeFond && (clarte < 128) == sombre;
        })) << "clarté "
            << clarte << ", autre que le fond : " << autreQueLeFond;
        arreterPimlet();
    }
}

// Avec la préférence sombre de GTK, la barre ouverte à la touche est sombre telle que le serveur la montre, son
// texte clair ; sans elle, claire. Un fichier settings.ini dans la configuration de la maison, le programme lancé
// comme le fait une personne, en anglais et en français.
TEST_F(PimletX11, AvecLaPreferenceSombreDeGtkLaBarreEstSombre)
{
    using corvane::Apparence;
    using corvane::CharteReglages;
    for (const Apparence apparence : {Apparence::claire, Apparence::sombre}) {
        for (const char *lang : {"en_US.UTF-8", "fr_FR.UTF-8"}) {
            const bool sombre = apparence == Apparence::sombre;
            SCOPED_TRACE(std::string(sombre ? "sombre " : "claire ") + lang);
            const QString dossier = maison_.filePath(u".config/gtk-3.0"_s);
            ASSERT_TRUE(QDir(dossier).removeRecursively());
            if (sombre) {
                ASSERT_TRUE(QDir().mkpath(dossier));
                QFile fichier(dossier + u"/settings.ini"_s);
                ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
                fichier.write("[Settings]\ngtk-application-prefer-dark-theme=1\n");
            }
            lancerPimletAvec({}, avecControleOptionK(), environnementEnLangue(QString::fromLatin1(lang), false));
            // L'icône dans la zone de notification : la touche d'ouverture est prise juste avant qu'elle ne se plante.
            ASSERT_TRUE(attendreQue([this] { return iconeDansLaZone().has_value(); }))
                << journal().toStdString() << arbre().toStdString();
            xdotool({u"key"_s, u"ctrl+alt+k"_s});
            std::optional<std::pair<QString, QRect>> barre;
            ASSERT_TRUE(attendreQue([&] { return (barre = fenetreVisible(u"Pimlet"_s)).has_value(); }))
                << journal().toStdString() << arbre().toStdString();
            // Le fond de la barre, au-dessus du texte du champ : la couleur la plus vue le long de son haut, celle de
            // la fenêtre de la charte dans l'apparence, posée translucide sur le bureau noir de Xvfb quand rien ne
            // compose. Gardée à côté des images des essais, pour la voir.
            const QColor attendue = CharteReglages::fenetre.pour(apparence);
            QColor lue;
            EXPECT_TRUE(attendreQue([&] {
                const QImage vue = image(barre->first);
                if (vue.width() < 600 || vue.height() < 50)
                    return false;
                QHash<QRgb, int> vues;
                for (int x = 40; x < vue.width() - 40; x += 8)
                    ++vues[vue.pixel(x, 6)];
                const auto plusVue = std::max_element(vues.cbegin(), vues.cend());
                lue = QColor(plusVue.key());
                const QString images = QDir::temp().filePath(u"pimlet-images"_s);
                QDir().mkpath(images);
                vue.save(images + u"/barre-"_s + (sombre ? u"sombre-"_s : u"claire-"_s) + QString::fromLatin1(lang) +
                         u".png"_s);
                return std::abs(lue.lightness() - attendue.lightness()) <= 20;
            })) << "lu "
                << lue.name().toStdString() << ", attendu " << attendue.name().toStdString();
            EXPECT_EQ(lue.lightness() < 100, sombre) << lue.name().toStdString();
            arreterPimlet();
        }
    }
}

// Ce qu'une personne lit de la barre sur le serveur, dans les deux apparences, en anglais et en français : le nom du
// programme au pied de la liste, puis, la question posée à l'assistant sans clé d'accès, son nom et le mot rouge de
// l'erreur, la question reprise et le pied (le nom du programme, « taper pour chercher autre chose », « fermer »).
// Chaque texte attendu s'y trouve et se lit sur son fond à 4,5 contre 1 au moins. Le fond de l'écran est blanc :
// sous la forme de la barre, ce blanc dit où elle finit.
TEST_F(PimletX11, LePiedDeLaBarreEtLAssistantSeLisentDansLesDeuxApparences)
{
    using corvane::Apparence;
    namespace M = corvane::Mesures;
    ecranX11::fondBlanc();
    const QString images = QDir::temp().filePath(u"pimlet-images"_s);
    QDir().mkpath(images);
    // La hauteur montrée de la barre : jusqu'à la première ligne toute blanche au bord, au milieu et à l'autre bord.
    const auto hauteurMontree = [](const QImage &vue) {
        const QRgb blanc = qRgb(255, 255, 255);
        for (int y = 0; y < vue.height(); ++y) {
            if (vue.pixel(30, y) == blanc && vue.pixel(vue.width() / 2, y) == blanc &&
                vue.pixel(vue.width() - 30, y) == blanc)
                return y;
        }
        return vue.height();
    };
    const auto lisibles = [](const QImage &vue, const QRect &zone, const QString &quoi, int attendus) {
        const QList<motsImage::Mot> trouves = motsImage::mots(vue, zone);
        EXPECT_GE(trouves.size(), attendus) << quoi.toStdString();
        for (const motsImage::Mot &mot : trouves) {
            EXPECT_GE(mot.contraste, 4.5)
                << quoi.toStdString() << " : mot en (" << mot.cadre.x() << ", " << mot.cadre.y() << ") "
                << mot.cadre.width() << "×" << mot.cadre.height() << " sur " << QColor(mot.fond).name().toStdString();
        }
    };
    // Le pied, de `largeur` depuis 12 du bord, à 4 de son haut et de son bas : hors des coins arrondis (16 de rayon),
    // dont le blanc de l'écran n'est pas un mot.
    const auto auPied = [](int bas, int largeur) {
        return QRect(12, bas - int(M::pied) + 4, largeur, int(M::pied) - 8);
    };
    for (const Apparence apparence : {Apparence::sombre, Apparence::claire}) {
        for (const char *lang : {"en_US.UTF-8", "fr_FR.UTF-8"}) {
            const bool sombre = apparence == Apparence::sombre;
            const QString nom = (sombre ? u"sombre-"_s : u"claire-"_s) + QString::fromLatin1(lang);
            SCOPED_TRACE(nom.toStdString());
            const QString dossier = maison_.filePath(u".config/gtk-3.0"_s);
            ASSERT_TRUE(QDir(dossier).removeRecursively());
            if (sombre) {
                ASSERT_TRUE(QDir().mkpath(dossier));
                QFile fichier(dossier + u"/settings.ini"_s);
                ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
                fichier.write("[Settings]\ngtk-application-prefer-dark-theme=1\n");
            }
            lancerPimletAvec({}, avecControleOptionK(), environnementEnLangue(QString::fromLatin1(lang), false));
            ASSERT_TRUE(attendreQue([this] { return iconeDansLaZone().has_value(); }))
                << journal().toStdString() << arbre().toStdString();
            xdotool({u"key"_s, u"ctrl+alt+k"_s});
            std::optional<std::pair<QString, QRect>> barre;
            ASSERT_TRUE(attendreQue([&] { return (barre = fenetreVisible(u"Pimlet"_s)).has_value(); }))
                << journal().toStdString() << arbre().toStdString();
            xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"2+2"_s});

            // La liste et son pied : les indications de droite s'y lisent déjà quand le pied est peint.
            QImage vue;
            int bas = 0;
            EXPECT_TRUE(attendreQue([&] {
                vue = ecranX11::image(barre->second);
                bas = hauteurMontree(vue);
                return bas > int(M::rangeeSaisie + 2 * M::separateur + M::ligneResultat + M::pied) &&
                       !motsImage::mots(vue, auPied(bas, vue.width() - 24).adjusted(vue.width() / 2, 0, 0, 0))
                            .isEmpty();
            })) << "hauteur montrée "
                << bas;
            vue.save(images + u"/pied-"_s + nom + u".png"_s);
            lisibles(vue, auPied(bas, 140), u"le nom au pied de la liste"_s, 1);
            lisibles(vue, auPied(bas, vue.width() - 24), u"le pied de la liste"_s, 2);

            // La question à l'assistant, sans clé d'accès : le volet de la conversation, en erreur.
            xdotool({u"key"_s, u"ctrl+Return"_s});
            const int sousLeChamp = int(M::rangeeSaisie + M::separateur);
            const QRect entete(52, sousLeChamp + 8, vue.width() - 60, 32);
            const auto rouge = [](const QImage &image, const QRect &zone) {
                for (int y = zone.top(); y <= zone.bottom(); ++y) {
                    for (int x = zone.left(); x <= zone.right(); ++x) {
                        const QColor c = image.pixelColor(x, y);
                        if (c.red() - c.green() > 60 && c.red() - c.blue() > 60)
                            return true;
                    }
                }
                return false;
            };
            EXPECT_TRUE(attendreQue([&] {
                vue = ecranX11::image(barre->second);
                bas = hauteurMontree(vue);
                return std::abs(bas - int(M::conversation)) <= 2 && rouge(vue, entete);
            })) << "hauteur montrée "
                << bas << "\n"
                << journal().toStdString();
            vue.save(images + u"/assistant-"_s + nom + u".png"_s);
            // Le nom de l'assistant et l'état, « Error » en rouge ; la question reprise dessous ; le pied.
            lisibles(vue, entete, u"l'en-tête de l'assistant"_s, 2);
            lisibles(vue, QRect(16, entete.bottom() + 2, vue.width() - 32, 36), u"la question reprise"_s, 1);
            lisibles(vue, auPied(bas, 140), u"le nom au pied de l'assistant"_s, 1);
            lisibles(vue, auPied(bas, vue.width() - 24), u"le pied de l'assistant"_s, 3);
            arreterPimlet();
            erreurs_.clear();
        }
    }
}

// Des réglages de fenêtres illisibles, mis de côté au démarrage : l'onglet des fenêtres le dit sous la croix rouge
// de l'échec, telle que le serveur la montre, et non sous la coche verte de la réussite.
TEST_F(PimletX11, DesReglagesDeFenetresIllisiblesSeMontrentEnEchec)
{
    const QString donnees = maison_.filePath(u".local/share/fr.pimlet.Pimlet"_s);
    ASSERT_TRUE(QDir().mkpath(donnees));
    {
        QFile fichier(donnees + u"/fenetres.json"_s);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write("{ pas du JSON");
    }
    const std::optional<std::pair<QString, QRect>> reglages = reglagesDepuisLAccueil();
    ASSERT_TRUE(reglages) << arbre().toStdString() << journal().toStdString();
    // « Fenêtres », cinquième onglet de la barre latérale.
    const QPoint onglet = reglages->second.topLeft() + QPoint(80, 261);
    xdotool({u"mousemove"_s, QString::number(onglet.x()), QString::number(onglet.y()), u"click"_s, u"1"_s});
    // Le rouge de l'échec dans la page ; autour de lui, pas le vert de la réussite.
    const QRgb rouge = corvane::CharteReglages::rouge.couleur().rgb();
    const QRgb vert = corvane::CharteReglages::vert.couleur().rgb();
    int rouges = 0;
    int verts = 0;
    EXPECT_TRUE(attendreQue([&] {
        const QImage vue = image(reglages->first);
        rouges = 0;
        verts = 0;
        int haut = vue.height();
        int bas = -1;
        for (int y = 52; y < vue.height(); ++y) {
            for (int x = 230; x < vue.width(); ++x) {
                if (vue.pixel(x, y) == rouge) {
                    ++rouges;
                    haut = std::min(haut, y);
                    bas = std::max(bas, y);
                }
            }
        }
        for (int y = std::max(52, haut - 20); y <= bas + 20 && y < vue.height(); ++y) {
            for (int x = 230; x < vue.width(); ++x)
                verts += vue.pixel(x, y) == vert;
        }
        return rouges > 40 && verts == 0;
    })) << "rouges "
        << rouges << ", verts " << verts << '\n'
        << journal().toStdString();
    arreterPimlet();
}

// Chaque fenêtre porte son titre seul, dans chaque langue : sans le nom du programme ajouté derrière (« Pimlet
// Settings — Pimlet »), ni dans le titre que lit la barre des tâches (_NET_WM_NAME) ni dans l'autre.
TEST_F(PimletX11, LesTitresDesFenetresNeRepetentPasLeNomDuProgramme)
{
    for (const corvane::LangueInterface langue : corvane::toutesLesLangues) {
        SCOPED_TRACE(corvane::code(langue).toStdString());
        const corvane::RemplacementLocalisation ici(langue);
        const QString accueil = corvane::Localisation::texte(u"Bienvenue");
        const QString reglages = corvane::Localisation::texte(u"Réglages de Pimlet");
        ASSERT_TRUE(reglages.contains(u"Pimlet"_s));
        const qsizetype demarres = journal().count(u" démarré, relais "_s);
        lancerPimletAvec({}, QJsonObject{{u"langue"_s, corvane::code(langue)}});
        std::optional<std::pair<QString, QRect>> fenetre;
        ASSERT_TRUE(attendreQue([&] { return (fenetre = fenetreVisible(accueil)).has_value(); }))
            << arbre().toStdString() << journal().toStdString();
        EXPECT_EQ(nomDeFenetre(fenetre->first), accueil);

        // Lancé une seconde fois, une fois démarré (l'accueil se montre avant la fin du démarrage, qui peut
        // dépasser l'attente d'un lancement sous les sanitizers), il ouvre ses réglages.
        ASSERT_TRUE(attendreQue([&] { return journal().count(u" démarré, relais "_s) > demarres; }))
            << journal().toStdString();
        QProcess second;
        second.setProcessEnvironment(environnementPimlet());
        second.start(QStringLiteral(PIMLET_EXECUTABLE), QStringList());
        ASSERT_TRUE(borne::attendreFin(second));
        ASSERT_TRUE(attendreQue([&] { return (fenetre = fenetreVisible(reglages)).has_value(); }))
            << arbre().toStdString() << journal().toStdString();
        EXPECT_EQ(nomDeFenetre(fenetre->first), reglages);
        if (langue == corvane::LangueInterface::en) {
            EXPECT_EQ(reglages, u"Pimlet Settings"_s);
        }
        arreterPimlet();
    }
}

// Chaque fenêtre que le programme montre au gestionnaire, l'accueil, puis avec le menu de l'icône ouvert, puis la
// barre, porte un titre qu'une personne lit, dans les deux titres que
// lisent le gestionnaire et la barre des tâches : jamais vide ni l'identifiant du programme (« fr.pimlet.Pimlet »,
// ce que Qt met à une fenêtre sans titre).
TEST_F(PimletX11, ChaqueFenetreMontreePorteUnTitreLisible)
{
    const auto verifierLesTitres = [this](const char *moment) {
        const auto trouvees =
            serveur().executer(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--class"_s, u"fr.pimlet.Pimlet"_s});
        const QStringList ids = QString::fromUtf8(trouvees.sortie).split(u'\n', Qt::SkipEmptyParts);
        EXPECT_FALSE(ids.isEmpty()) << moment;
        for (const QString &id : ids) {
            // Un menu (hors du gestionnaire) et l'icône plantée dans la zone de notification ne portent pas de
            // titre qu'une personne voie.
            const QString info = QString::fromUtf8(serveur().executer(u"xwininfo"_s, {u"-id"_s, id}).sortie);
            const QString xembed =
                QString::fromUtf8(serveur().executer(u"xprop"_s, {u"-id"_s, id, u"_XEMBED_INFO"_s}).sortie);
            if (info.contains(u"Override Redirect State: yes"_s) || xembed.contains(u"_XEMBED_INFO("_s))
                continue;
            for (const QString &propriete : {u"_NET_WM_NAME"_s, u"WM_NAME"_s}) {
                const auto lu = serveur().executer(u"xprop"_s, {u"-id"_s, id, u"-notype"_s, propriete});
                const QString sortie = QString::fromUtf8(lu.sortie).trimmed();
                const qsizetype debut = sortie.indexOf(u'"');
                const QString titre =
                    debut < 0 ? QString() : sortie.mid(debut + 1, sortie.lastIndexOf(u'"') - debut - 1);
                EXPECT_FALSE(titre.isEmpty()) << moment << " : " << id.toStdString() << ' ' << propriete.toStdString()
                                              << " : " << sortie.toStdString();
                EXPECT_FALSE(titre.contains(u"fr.pimlet"_s)) << moment << " : " << id.toStdString() << ' '
                                                             << propriete.toStdString() << " : " << titre.toStdString();
            }
        }
    };
    for (const char *lang : {"en_US.UTF-8", "fr_FR.UTF-8"}) {
        SCOPED_TRACE(lang);
        const auto environnement = environnementEnLangue(QString::fromLatin1(lang), false);
        lancerPimletAvec({}, QJsonObject{{u"raccourci"_s, touche(40, 1 | 2, u"k"_s)}}, environnement);
        ASSERT_TRUE(attendreQue([this] { return fenetresVisibles() >= 1; })) << arbre().toStdString();
        verifierLesTitres("accueil");
        ASSERT_TRUE(ouvrirLeMenu()) << arbre().toStdString();
        verifierLesTitres("menu de l'icône");
        xdotool({u"key"_s, u"Escape"_s});
        const qsizetype avant = fenetresVisibles();
        xdotool({u"key"_s, u"ctrl+alt+k"_s});
        ASSERT_TRUE(attendreQue([&] { return fenetreVisible(u"Pimlet"_s).has_value(); }))
            << arbre().toStdString() << avant;
        verifierLesTitres("barre");
        arreterPimlet();
    }
}

// La barre ouverte devant une autre fenêtre du programme, l'accueil (à chaque premier démarrage) puis les réglages,
// reste ouverte jusqu'à Entrée : vingt tours devant chacune, la touche d'ouverture, un nom, Entrée, et chaque tour
// lance l'application nommée.
TEST_F(PimletX11, LaBarreDevantLAccueilOuLesReglagesResteOuverteJusquAEntree)
{
    const QString trace = installerZorglub();
    ASSERT_FALSE(trace.isEmpty());

    // L'accueil n'a pas été vu : il s'ouvre au démarrage.
    lancerPimletAvec({}, QJsonObject{{u"raccourci"_s, touche(40, 1 | 2, u"k"_s)}});
    ASSERT_TRUE(attendreAuJournal(u"catalogue : "_s)) << journal().toStdString();
    ASSERT_TRUE(attendreAuJournal(u"raccourci ⌃⌥K : enregistré"_s)) << journal().toStdString();
    std::optional<std::pair<QString, QRect>> accueil;
    ASSERT_TRUE(attendreQue([&] { return (accueil = fenetreVisible(u"Bienvenue"_s)).has_value(); }))
        << arbre().toStdString();

    const auto tours = [&](const char *devant) {
        for (int tour = 1; tour <= 20; ++tour) {
            SCOPED_TRACE(std::string(devant) + ", tour " + std::to_string(tour));
            QFile::remove(trace);
            const qsizetype ouvertures = journal().count(u"barre au clavier"_s);
            const qsizetype fermetures = journal().count(u"barre fermée"_s);
            xdotool({u"key"_s, u"ctrl+alt+k"_s});
            ASSERT_TRUE(attendreQue([&] { return journal().count(u"barre au clavier"_s) > ouvertures; }))
                << journal().toStdString();
            xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"zorglub"_s});

            ASSERT_EQ(journal().count(u"barre fermée"_s), fermetures) << "la barre s'est fermée avant Entrée\n"
                                                                      << journal().toStdString();
            xdotool({u"key"_s, u"Return"_s});
            // La trace vient par le disque, le journal par un tuyau que l'essai ne lit qu'en servant sa boucle :
            // la fermeture qu'Entrée a faite peut n'être pas encore lue quand la trace paraît. Elle l'est avant
            // le tour suivant, qui compte à partir d'elle.
            ASSERT_TRUE(attendreQue([&] {
                return QFile::exists(trace) && journal().count(u"barre fermée"_s) > fermetures;
            })) << journal().toStdString();
        }
    };
    tours("devant l'accueil");
    if (HasFatalFailure())
        return;

    // L'accueil fermé comme le ferait l'utilisateur, le programme relancé ouvre ses réglages.
    xdotool({u"windowactivate"_s, u"--sync"_s, accueil->first});
    xdotool({u"key"_s, u"--clearmodifiers"_s, u"alt+F4"_s});
    ASSERT_TRUE(attendreQue([&] { return !fenetreVisible(u"Bienvenue"_s); })) << arbre().toStdString();
    QProcess second;
    second.setProcessEnvironment(environnementPimlet());
    second.start(QStringLiteral(PIMLET_EXECUTABLE), QStringList());
    ASSERT_TRUE(borne::attendreFin(second));
    ASSERT_TRUE(attendreQue([&] { return fenetreVisible(u"Réglages de Pimlet"_s).has_value(); }))
        << arbre().toStdString();
    tours("devant les réglages");
}

// Un texte rapide tapé dans un terminal : le mot y devient le texte, par le geste de collage du terminal (Maj-Inser
// pour xterm, qui colle PRIMARY ; Contrôle-Maj-V pour LXTerminal), sans ^V ni autre octet, et le presse-papiers
// comme PRIMARY reviennent tels qu'ils étaient. Dans le terminal tourne un petit programme qui lit son terminal brut
// et écrit chaque octet reçu dans un fichier, jusqu'au retour chariot. En français avec le journal des infos, qui
// nomme le geste, et PRIMARY tenue par une autre application ; puis en anglais avec le journal ordinaire, et PRIMARY
// que personne ne tient, ce qu'elle redevient.
TEST_F(PimletX11, UnTexteRapideTapeDansUnTerminalDevientLeTexte)
{
    QString python = QStandardPaths::findExecutable(u"python3"_s, {u"/usr/bin"_s, u"/bin"_s});
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(u"python3"_s);
    ASSERT_FALSE(python.isEmpty()) << "python3 manque (scripts/install-deps)";
    for (const char *terminal : {"xterm", "lxterminal"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(terminal)).isEmpty())
            << terminal << " manque (scripts/install-deps)";

    const QString donnees = maison_.filePath(u".local/share/fr.pimlet.Pimlet"_s);
    ASSERT_TRUE(QDir().mkpath(donnees));
    const QString developpe = u"Bien à vous, Ana"_s;
    corvane::CarnetTextesRapides({corvane::TexteRapide{QUuid::createUuid(), u"zqsig"_s, developpe, true}})
        .ecrire(donnees + u"/textes-rapides.json"_s);
    const QString lecteur = maison_.filePath(u"lecteur.py"_s);
    ASSERT_TRUE(ecrireLecteurTerminal(lecteur, true));
    const auto lirePrimaire = [this] {
        const auto lu = serveur().executer(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"primary"_s});
        return lu.fini && lu.code == 0 ? lu.sortie : QByteArray("(rien)");
    };

    const struct
    {
        const char *langue;
        bool journal;
        std::optional<QByteArray> primaire;
    } langues[] = {{"fr", true, "choix de l'utilisateur"}, {"en", false, std::nullopt}};
    const struct
    {
        const char *nom;
        std::function<QStringList(const QString &titre, const QString &fichier)> commande;
        const char16_t *geste;
    } terminaux[] = {
        {"xterm",
         [&](const QString &titre, const QString &fichier) {
             return QStringList{u"xterm"_s, u"-T"_s, titre, u"-e"_s, python, lecteur, fichier};
         },
         u"texte rapide collé par Shift+Insert"},
        {"lxterminal",
         [&](const QString &titre, const QString &fichier) {
             return QStringList{u"lxterminal"_s, u"--no-remote"_s, u"--title="_s + titre,
                                u"--command="_s + python + u' ' + lecteur + u' ' + fichier};
         },
         u"texte rapide collé par Ctrl+Shift+V"},
    };
    int numero = 0;
    for (const auto &langue : langues) {
        SCOPED_TRACE(langue.langue);
        QProcessEnvironment environnement = environnementPimlet();
        environnement.insert(u"LANGUAGE"_s, QString::fromLatin1(langue.langue));
        if (!langue.journal)
            environnement.remove(u"QT_LOGGING_RULES"_s);
        {
            const QString dossier = maison_.filePath(u".config/fr.pimlet.Pimlet"_s);
            ASSERT_TRUE(QDir().mkpath(dossier));
            QFile fichier(dossier + u"/defauts.json"_s);
            ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
            // Une touche libre : les réglages d'une touche prise prendraient le clavier au terminal.
            fichier.write(QJsonDocument(avecControleOptionK()).toJson());
        }
        pimlet_ = demarrer(QStringLiteral(PIMLET_EXECUTABLE), {}, environnement);
        // Posée dans la zone, l'icône dit le programme démarré : la frappe est déjà suivie.
        ASSERT_TRUE(attendreQue([&] { return iconeDansLaZone().has_value(); })) << journal().toStdString();

        for (const auto &terminal : terminaux) {
            SCOPED_TRACE(terminal.nom);
            const auto copieur = serveur().copier({{u"text/plain"_s, "copie de l'utilisateur"}});
            // Une autre application tient PRIMARY, comme un texte choisi à la souris, ou personne.
            const QByteArray primaire = langue.primaire.value_or("(rien)");
            QProcess choix;
            if (langue.primaire) {
                choix.start(u"xclip"_s, {u"-quiet"_s, u"-selection"_s, u"primary"_s, u"-i"_s});
                ASSERT_TRUE(choix.waitForStarted(borne::patienceMs));
                choix.write(*langue.primaire);
                choix.closeWriteChannel();
            }
            const auto finChoix = qScopeGuard([&] {
                choix.kill();
                choix.waitForFinished();
            });
            ASSERT_TRUE(attendreQue([&] { return lirePrimaire() == primaire; })) << lirePrimaire().toStdString();

            const QString titre = u"Terminal d'essai %1"_s.arg(++numero);
            const QString fichier = maison_.filePath(u"recu-%1"_s.arg(numero));
            const QStringList commande = terminal.commande(titre, fichier);
            const auto processus = demarrer(commande.first(), commande.mid(1), environnement);
            const auto finTerminal = qScopeGuard([&] {
                processus->kill();
                processus->waitForFinished();
            });
            ASSERT_NO_FATAL_FAILURE(auClavier(titre, fichier));
            const qsizetype collages = journal().count(terminal.geste);
            // Un octet d'abord : le lecteur lit bien le terminal brut, ce qui suit arrive tel quel.
            xdotool({u"type"_s, u"e"_s});
            const auto recu = [&] {
                QFile lu(fichier);
                return lu.open(QIODevice::ReadOnly) ? lu.readAll() : QByteArray();
            };
            ASSERT_TRUE(attendreQue([&] { return recu() == "e"; })) << recu().toStdString();
            xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"cho zqsig"_s});
            ASSERT_TRUE(attendreQue([&] { return recu().endsWith(developpe.toUtf8()); }))
                << recu().toStdString() << journal().toStdString();
            xdotool({u"key"_s, u"Return"_s});
            ASSERT_TRUE(attendreQue([&] { return recu().endsWith('\r'); })) << recu().toStdString();

            // Les cinq lettres du mot effacées par la touche d'effacement du terminal, puis le texte seul.
            const QByteArray octets = recu();
            ASSERT_GT(octets.size(), 10);
            const char effacement = octets.at(10);
            EXPECT_TRUE(effacement == '\x7f' || effacement == '\b') << int(effacement);
            EXPECT_EQ(octets, "echo zqsig" + QByteArray(5, effacement) + developpe.toUtf8() + '\r');
            if (langue.journal) {
                EXPECT_TRUE(attendreQue([&] { return journal().count(terminal.geste) > collages; }))
                    << journal().toStdString();
            }
            EXPECT_TRUE(attendreQue([&] { return serveur().lirePressePapiers() == "copie de l'utilisateur"; }))
                << serveur().lirePressePapiers().toStdString();
            EXPECT_TRUE(attendreQue([&] { return lirePrimaire() == primaire; })) << lirePrimaire().toStdString();
        }
        arreterPimlet();
    }
}

// Le même texte rapide tapé dans xterm quand une autre application tient PRIMARY ou le presse-papiers sans y
// répondre, ou n'envoie PRIMARY que goutte à goutte : le mot devient le texte, rien n'en est perdu, et le journal dit
// que l'ancien contenu n'a pas pu être gardé.
TEST_F(PimletX11, UneSelectionQuiNeRepondPasNePerdPasLeTexteDansUnTerminal)
{
    const QString python = QStandardPaths::findExecutable(u"python3"_s);
    ASSERT_FALSE(python.isEmpty()) << "python3 manque (scripts/install-deps)";
    const QString developpe = u"Bien à vous, Ana"_s;
    const QString lecteur = maison_.filePath(u"lecteur.py"_s);
    quint32 fenetrePimlet = 0;
    ASSERT_NO_FATAL_FAILURE(lancerAvecSignature(developpe, lecteur, fenetrePimlet));

    const struct
    {
        const char *selection;
        const char *conduite;
    } proprietaires[] = {{"CLIPBOARD", "muette"}, {"PRIMARY", "muette"}, {"PRIMARY", "goutte"}};
    int numero = 0;
    for (const auto &proprietaire : proprietaires) {
        SCOPED_TRACE(std::string(proprietaire.selection) + " " + proprietaire.conduite);
        const qsizetype abandons = journal().count(u"ce contenu ne sera pas rendu"_s);
        QProcess hostile;
        hostile.start(QStringLiteral(PIMLET_PROPRIETAIRE_HOSTILE_X11),
                      {QString::fromLatin1(proprietaire.selection), QString::fromLatin1(proprietaire.conduite)});
        const auto finHostile = qScopeGuard([&] {
            hostile.kill();
            hostile.waitForFinished();
        });
        ASSERT_TRUE(attendreQue([&] { return hostile.canReadLine() && hostile.readLine() == "pret\n"; }));

        const QString titre = u"Terminal d'essai %1"_s.arg(++numero);
        const QString fichier = maison_.filePath(u"recu-%1"_s.arg(numero));
        std::unique_ptr<QProcess> terminal;
        const auto finTerminal = qScopeGuard([&] {
            if (terminal) {
                terminal->kill();
                terminal->waitForFinished();
            }
        });
        ASSERT_NO_FATAL_FAILURE(terminalAuClavier(titre, python, lecteur, fichier, terminal));
        const auto recu = [&] {
            QFile lu(fichier);
            return lu.open(QIODevice::ReadOnly) ? lu.readAll() : QByteArray();
        };
        // Le programme répond à la sonde depuis sa boucle pendant toute la frappe et le collage.
        SondePing sonde(fenetrePimlet);
        ASSERT_TRUE(attendreQue([&] { return sonde.reponses() > 0; })) << "le programme ne répond pas au ping";
        xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"zqsig"_s});
        ASSERT_TRUE(attendreQue([&] { return recu().endsWith(developpe.toUtf8()); }))
            << recu().toStdString() << journal().toStdString();
        sonde.arreter();
        EXPECT_LT(sonde.pire(), borne::absenceBoucle) << sonde.pireBrut().count() << " ms sans le témoin";
        const QByteArray octets = recu();
        ASSERT_GT(octets.size(), 5);
        const char effacement = octets.at(5);
        EXPECT_EQ(octets, "zqsig" + QByteArray(5, effacement) + developpe.toUtf8());
        // xterm colle PRIMARY : le presse-papiers, qu'il ne lit pas, n'est ni lu ni pris.
        if (std::strcmp(proprietaire.selection, "PRIMARY") == 0) {
            EXPECT_TRUE(attendreQue([&] { return journal().count(u"ce contenu ne sera pas rendu"_s) > abandons; }))
                << journal().toStdString();
        }
    }
}

// Le programme premier client d'un serveur X neuf, comme au début d'une session « startx » : un serveur sans
// « -noreset » se remet à zéro quand son dernier client part, et une connexion qui arrive pendant ce temps tombe.
// Chaque démarrage sur son propre serveur neuf, sans autre client, va jusqu'à l'application Qt.
TEST_F(PimletX11, PremierClientDUnServeurNeufIlDemarreSansTomber)
{
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    ASSERT_FALSE(xvfb.isEmpty());
    // Dix : une chute sur six démarrages se voyait ; le décompte de cent se fait à la main (scripts/demarrages-x).
    constexpr int demarrages = 10;
    for (int i = 0; i < demarrages; ++i) {
        SCOPED_TRACE(i);
        QProcess serveurNeuf;
        // Son numéro d'affichage sur sa sortie, une fois prêt à prendre des clients.
        serveurNeuf.start(xvfb,
                          {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"640x480x24"_s, u"-nolisten"_s, u"tcp"_s});
        const auto finServeur = qScopeGuard([&] {
            serveurNeuf.terminate();
            if (!serveurNeuf.waitForFinished(borne::patienceMs))
                serveurNeuf.kill();
        });
        ASSERT_TRUE(attendreQue([&] { return serveurNeuf.canReadLine(); }))
            << serveurNeuf.readAllStandardError().toStdString();
        const QString numero = QString::fromLatin1(serveurNeuf.readLine()).trimmed();
        ASSERT_FALSE(numero.isEmpty());
        // Sans plateforme Qt imposée, comme une personne le lance : le programme demande l'affichage avant Qt.
        QProcessEnvironment environnement = environnementPimlet();
        environnement.remove(u"QT_QPA_PLATFORM"_s);
        environnement.insert(u"DISPLAY"_s, u":"_s + numero);
        const auto programme = demarrer(QStringLiteral(PIMLET_EXECUTABLE), {}, environnement);
        QString erreurs;
        // L'application Qt créée, le programme dit son thème d'icônes.
        ASSERT_TRUE(attendreQue([&] {
            erreurs += QString::fromUtf8(programme->readAllStandardError());
            return erreurs.contains(u"thème d'icônes"_s) || programme->state() == QProcess::NotRunning;
        }));
        erreurs += QString::fromUtf8(programme->readAllStandardError());
        ASSERT_EQ(programme->state(), QProcess::Running) << "code " << programme->exitCode() << "\n"
                                                         << erreurs.toStdString();
        programme->terminate();
        EXPECT_TRUE(borne::attendreFin(*programme));
    }
}

// Vingt textes rapides dans xterm pendant que des propriétaires hostiles tiennent PRIMARY et le presse-papiers (des
// morceaux de 8 Mio sans fin, une propriété qui grossit sans attendre, des cibles aux noms immenses, un flot
// d'événements) : chaque texte arrive, la boucle du programme ne s'arrête jamais plus de 100 ms, et le programme
// n'a pas grossi de plus de 20 Mo : rien de ce qu'ils envoient n'est gardé.
TEST_F(PimletX11, DesProprietairesHostilesNeRetiennentNiLaBoucleNiLaMemoire)
{
    const QString python = QStandardPaths::findExecutable(u"python3"_s);
    ASSERT_FALSE(python.isEmpty()) << "python3 manque (scripts/install-deps)";
    const QString developpe = u"Bien à vous, Ana"_s;
    const QString lecteur = maison_.filePath(u"lecteur.py"_s);
    quint32 fenetrePimlet = 0;
    ASSERT_NO_FATAL_FAILURE(lancerAvecSignature(developpe, lecteur, fenetrePimlet));
    // La mémoire résidente du programme, en kio.
    const auto memoire = [&] {
        QFile statut(u"/proc/%1/status"_s.arg(pimlet_->processId()));
        if (!statut.open(QIODevice::ReadOnly))
            return qint64(-1);
        for (const QByteArray &ligne : statut.readAll().split('\n')) {
            if (ligne.startsWith("VmRSS:"))
                return ligne.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
        return qint64(-1);
    };

    const QString titre = u"Terminal d'essai hostile"_s;
    const QString fichier = maison_.filePath(u"recu-hostile"_s);
    std::unique_ptr<QProcess> terminal;
    const auto finTerminal = qScopeGuard([&] {
        if (terminal) {
            terminal->kill();
            terminal->waitForFinished();
        }
    });
    ASSERT_NO_FATAL_FAILURE(terminalAuClavier(titre, python, lecteur, fichier, terminal));
    const auto recu = [&] {
        QFile lu(fichier);
        return lu.open(QIODevice::ReadOnly) ? lu.readAll() : QByteArray();
    };
    const qint64 auDepart = memoire();
    ASSERT_GT(auDepart, 0);

    const char *conduites[] = {"incr-rapide", "incr-ajout", "cibles-longues", "flot"};
    constexpr int collages = 20;
    for (int i = 0; i < collages; ++i) {
        const char *conduite = conduites[i % 4];
        SCOPED_TRACE(std::string(conduite) + " " + std::to_string(i));
        std::list<QProcess> hostiles;
        const auto finHostiles = qScopeGuard([&] {
            for (QProcess &hostile : hostiles) {
                hostile.kill();
                hostile.waitForFinished();
            }
        });
        for (const char *selection : {"CLIPBOARD", "PRIMARY"}) {
            QProcess &hostile = hostiles.emplace_back();
            hostile.start(QStringLiteral(PIMLET_PROPRIETAIRE_HOSTILE_X11),
                          {QString::fromLatin1(selection), QString::fromLatin1(conduite)});
            ASSERT_TRUE(attendreQue([&] { return hostile.canReadLine() && hostile.readLine() == "pret\n"; }));
        }
        SondePing sonde(fenetrePimlet);
        ASSERT_TRUE(attendreQue([&] { return sonde.reponses() > 0; })) << "le programme ne répond pas au ping";
        xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"zqsig"_s});
        ASSERT_TRUE(attendreQue([&] { return recu().count(developpe.toUtf8()) == i + 1; }))
            << recu().toStdString() << journal().toStdString();
        sonde.arreter();
        EXPECT_LT(sonde.pire(), borne::absenceBoucle) << sonde.pireBrut().count() << " ms sans le témoin";
    }
    // Le dernier retour passé (de PRIMARY, que xterm colle), ce qui a été lu pour lui aussi.
    ASSERT_TRUE(attendreQue([&] {
        return serveur().executer(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"primary"_s}).sortie != developpe.toUtf8();
    }));
    const qint64 aLaFin = memoire();
    RecordProperty("memoireAuDepartKio", std::to_string(auDepart));
    RecordProperty("memoireALaFinKio", std::to_string(aLaFin));
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer garde en quarantaine la mémoire rendue : sous lui, la croissance ne dit rien du programme.
    EXPECT_LE(aLaFin - auDepart, 20 * 1024) << auDepart << " kio au départ, " << aLaFin << " kio à la fin";
#endif
}

// Après un texte rapide, le presse-papiers rendu n'est plus tenu que par le programme : qu'il quitte par Ctrl+Q ou
// que la session l'arrête (SIGTERM), il le confie au gestionnaire de presse-papiers de la session, qui le garde.
TEST_F(PimletX11, LePressePapiersRenduVaAuGestionnaireDeLaSessionQuandLeProgrammeQuitte)
{
    const QString donnees = maison_.filePath(u".local/share/fr.pimlet.Pimlet"_s);
    ASSERT_TRUE(QDir().mkpath(donnees));
    const QString developpe = u"Bien à vous, Ana"_s;
    corvane::CarnetTextesRapides({corvane::TexteRapide{QUuid::createUuid(), u"zqsig"_s, developpe, true}})
        .ecrire(donnees + u"/textes-rapides.json"_s);
    const struct
    {
        const char *fin;
        std::function<bool()> quitter;
    } fins[] = {
        {"SIGTERM",
         [&] {
             pimlet_->terminate();
             return true;
         }},
        {"Ctrl+Q",
         [&] {
             xdotool({u"key"_s, u"ctrl+alt+k"_s});
             if (!attendreAuJournal(u"barre au clavier"_s))
                 return false;
             xdotool({u"key"_s, u"ctrl+q"_s});
             return true;
         }},
    };
    for (const auto &fin : fins) {
        SCOPED_TRACE(fin.fin);
        QProcess gestionnaire;
        QByteArray ditParLeGestionnaire;
        const auto dit = [&](const QByteArray &ligne) {
            ditParLeGestionnaire += gestionnaire.readAllStandardOutput();
            return ditParLeGestionnaire.contains(ligne);
        };
        gestionnaire.start(QStringLiteral(PIMLET_GESTIONNAIRE_PRESSE_PAPIERS_X11), QStringList());
        const auto finGestionnaire = qScopeGuard([&] {
            gestionnaire.kill();
            gestionnaire.waitForFinished();
        });
        ASSERT_TRUE(attendreQue([&] { return dit("pret\n"); }));
        lancerPimletAvec({}, avecControleOptionK());
        ASSERT_TRUE(attendreAuJournal(u"raccourci ⌃⌥K : enregistré"_s)) << journal().toStdString();

        auto copieur = serveur().copier({{u"text/plain"_s, "copie de l'utilisateur"}});
        const quint32 duCopieur = serveur().proprietairePressePapiers();
        ClientChampX11 champ;
        ASSERT_TRUE(champ.lancer());
        const QString fenetre =
            QString::fromUtf8(
                serveur().executer(u"xdotool"_s, {u"search"_s, u"--sync"_s, u"--name"_s, u"Champ d'essai"_s}).sortie)
                .split(u'\n', Qt::SkipEmptyParts)
                .value(0);
        ASSERT_FALSE(fenetre.isEmpty());
        xdotool({u"windowactivate"_s, u"--sync"_s, fenetre});
        ASSERT_TRUE(champ.attendre([&] { return champ.actif; })) << "le champ n'a pas le clavier";
        xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"Salut zqsig"_s});
        ASSERT_TRUE(champ.attendre([&] { return champ.texte == u"Salut "_s + developpe; }))
            << champ.texte.toStdString() << journal().toStdString();
        // Rendu, le presse-papiers est au programme ; l'application qui l'avait copié s'en va.
        ASSERT_TRUE(attendreQue([&] {
            const quint32 proprietaire = serveur().proprietairePressePapiers();
            return proprietaire != 0 && proprietaire != duCopieur &&
                   serveur().lirePressePapiers() == "copie de l'utilisateur";
        })) << serveur().lirePressePapiers().toStdString();
        copieur.reset();

        ASSERT_TRUE(fin.quitter()) << journal().toStdString();
        ASSERT_TRUE(borne::attendreFin(*pimlet_)) << journal().toStdString();
        EXPECT_EQ(pimlet_->exitStatus(), QProcess::NormalExit);
        EXPECT_TRUE(attendreQue([&] { return dit("garde copie de l'utilisateur\n"); }))
            << ditParLeGestionnaire.toStdString();
        EXPECT_EQ(serveur().lirePressePapiers(), QByteArray("copie de l'utilisateur"));
        champ.arreter();
        journal();
        erreurs_.clear();
        pimlet_.reset();
        if (HasFatalFailure())
            return;
    }
}
