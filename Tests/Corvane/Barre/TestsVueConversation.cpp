/*
 * Exercises the conversation pane and its Markdown view on top of a simulated bar. A test scripts
 * the connector of a PiloteBarre, with states for the request "d-1" or sending failures, then
 * calls modele.demander and advances the virtual time; the model's conversation changes state and
 * the pane shows it as waiting, answer or error. The script must be in place before demander. The
 * pane may be built before the question or after the answer, since it also takes up a conversation
 * already under way. The test of SIGTERM uses a real scheduler, because it runs the real event
 * loop.
 */
#include "Corvane/Barre/PiloteBarre.h"

#include "Corvane/Assistant/RelaisConnector.h"
#include "Corvane/Assistant/TextesAssistant.h"
#include "Corvane/Barre/Mesures.h"
#include "Corvane/Barre/Vues/VueConversation.h"
#include "Corvane/Essai/ChoixModeEssai.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Linux/PlanificateurQt.h"
#include "Plateforme/Simule/TransportSimule.h"
#include "commun/IssueTache.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using essais::PiloteBarre;
using Etat = ModeleBarre::Conversation::Etat;

namespace {

TEST(DureeDAttente, MinutesEtSecondesEntieres)
{
    const QDateTime debut = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    const auto apres = [&](qint64 ms) { return debut.addMSecs(ms); };
    struct Cas
    {
        LangueInterface langue;
        qint64 ms;
        QString attendu;
    };
    // Fractions of a second are dropped, so 59,900 ms reads 59s, and a start date in the future
    // counts as zero. Zero seconds are left out after a minute, and hours are not used: 3725 s =
    // 62 × 60 + 5. The language changes only the unit, "m" or "min".
    const Cas table[] = {
        {LangueInterface::en, 59'900, u"59s"_s},       {LangueInterface::en, 60'000, u"1m"_s},
        {LangueInterface::en, 400, u"0s"_s},           {LangueInterface::en, -5'000, u"0s"_s},
        {LangueInterface::en, 3'725'000, u"62m 5s"_s}, {LangueInterface::fr, 3'725'000, u"62min 5s"_s},
    };
    for (const Cas &c : table) {
        // Lives for one turn of the loop, so each case is read in its own language.
        RemplacementLocalisation langue{c.langue};
        EXPECT_EQ(vues::Attente::duree(debut, apres(c.ms)).toStdString(), c.attendu.toStdString()) << c.ms;
    }
}

TEST(TexteEnLigne, StylesEchappementEtLiens)
{
    // The styles become tags while a "<i>" typed in the text is escaped and stays text. A line
    // break inside the paragraph becomes <br/>.
    EXPECT_EQ(
        vues::VueMarkdown::enLigne(u"a **b** <i>\n`c`"_s),
        u"<span style=\"white-space: pre-wrap\">a <b>b</b> &lt;i&gt;<br/><code style=\"font-family: monospace\">c</code></span>"_s);
    // The quotes and the & of the address are escaped as well: a bare quote would end the href
    // attribute early.
    EXPECT_TRUE(vues::VueMarkdown::enLigne(u"[site](https://exemple.fr/?a=1&b=\"2\")"_s)
                    .contains(u"<a href=\"https://exemple.fr/?a=1&amp;b=&quot;2&quot;\">site</a>"_s));
    // A link with a scheme that is not accepted loses its anchor.
    EXPECT_FALSE(vues::VueMarkdown::enLigne(u"[site](javascript:alert(1))"_s).contains(u"<a"_s));
}

// The French interface is declared before the bar, so it is in force while the bar is built and
// until after it is destroyed. The expected texts depend on it.
class VoletDeConversation : public testing::Test
{
protected:
    QString texteDe(QLabel *etiquette) { return etiquette ? etiquette->text() : QString(); }

    RemplacementLocalisation francais{LangueInterface::fr};
    PiloteBarre barre;
};

TEST_F(VoletDeConversation, DeLEnvoiALaReponse)
{
    // The virtual time is passed twice, as the clock that dates the wait and as the scheduler that
    // runs the delayed steps; both move together with avancer.
    vues::VueConversation volet(barre.modele, barre.temps, barre.temps, barre.espace);
    volet.resize(680, volet.sizeHint().height());
    volet.show();
    // The pane, the input row and the separator share the fixed height of the conversation. The
    // half point allows for the widget's whole-number height.
    EXPECT_NEAR(volet.height() + Mesures::rangeeSaisie + Mesures::separateur, Mesures::conversation, 0.5);

    // Successive readings of the request find it waiting twice, then answered.
    barre.connecteur.etats[u"d-1"_s] = {EtatDemande::enAttente(), EtatDemande::enAttente(),
                                        EtatDemande::repondu(u"## Titre\n3. un\n4. deux\n5. trois\n\n- a\n- b"_s)};
    barre.modele.demander(u"Quelle heure est-il ?"_s);
    ASSERT_NE(volet.attente(), nullptr);
    EXPECT_EQ(volet.attente()->texte()->text(), u"Envoi…"_s);
    // While the question is being sent there is no elapsed time yet: the counter appears with the
    // waiting state.
    EXPECT_EQ(volet.attente()->ecoule(), nullptr);
    EXPECT_EQ(volet.question()->text(), u"Quelle heure est-il ?"_s);
    EXPECT_EQ(vues::Etiquette::texte(barre.modele.conversation()->etat), u"En cours"_s);
    EXPECT_FALSE(volet.boutonCopier()->isVisible());
    EXPECT_EQ(volet.boutonReessayer(), nullptr);

    // L'attente compte depuis la date de son état, pas depuis l'ouverture du volet.
    barre.temps.avancer(100ms);
    ASSERT_EQ(barre.modele.conversation()->etat.cas, Etat::Cas::attente);
    ASSERT_NE(volet.attente(), nullptr);
    EXPECT_EQ(volet.attente()->texte()->text(), TextesAssistant::reflechit(barre.modele.agent()));
    ASSERT_NE(volet.attente()->ecoule(), nullptr);
    EXPECT_EQ(volet.attente()->ecoule()->text(), u"0s"_s);
    // The waiting block is fetched from the pane again after each advance, since a change of state
    // can remove it.
    barre.temps.avancer(1s);
    ASSERT_NE(volet.attente(), nullptr);
    EXPECT_EQ(volet.attente()->ecoule()->text(), u"1s"_s);

    barre.temps.avancer(10s);
    ASSERT_EQ(barre.modele.conversation()->etat.cas, Etat::Cas::reponse);
    EXPECT_EQ(volet.attente(), nullptr);
    ASSERT_NE(volet.reponse(), nullptr);
    EXPECT_TRUE(volet.boutonCopier()->isVisible());
    EXPECT_EQ(volet.boutonReessayer(), nullptr);
    EXPECT_EQ(vues::Etiquette::texte(barre.modele.conversation()->etat), u"Réponse"_s);

    QStringList marques;
    // The numbered list keeps the start written in the Markdown, 3, instead of counting again from
    // 1; the two dashes become bullets. The labels are found by their object name.
    for (const QLabel *marque : volet.reponse()->findChildren<QLabel *>(u"marque"_s))
        marques.append(marque->text());
    EXPECT_EQ(marques, (QStringList{u"3."_s, u"4."_s, u"5."_s, u"•"_s, u"•"_s}));
}

TEST_F(VoletDeConversation, LeCopieRevientApresSonPropreDelai)
{
    barre.connecteur.etats[u"d-1"_s] = {EtatDemande::repondu(u"La réponse"_s)};
    barre.modele.demander(u"question"_s);
    barre.temps.avancer(5s);
    vues::VueConversation volet(barre.modele, barre.temps, barre.temps, barre.espace);
    ASSERT_EQ(barre.modele.conversation()->etat.cas, Etat::Cas::reponse);
    EXPECT_EQ(volet.boutonCopier()->text(), u"Copier"_s);
    volet.boutonCopier()->click();
    EXPECT_EQ(barre.pressePapiers.donnees(0, plateforme::PressePapiersSysteme::typeTexte.toString()),
              u"La réponse"_s.toUtf8());
    EXPECT_EQ(volet.boutonCopier()->text(), u"Copié"_s);
    barre.temps.avancer(1s);
    // This second click, 1 s after the first, does not restart the delay: the button comes back
    // 1000 + 499 + 1 = 1500 ms after the first click, only 500 ms after the second.
    volet.boutonCopier()->click();
    barre.temps.avancer(499ms);
    EXPECT_TRUE(volet.copiee());
    barre.temps.avancer(1ms);
    EXPECT_FALSE(volet.copiee());
    EXPECT_EQ(volet.boutonCopier()->text(), u"Copier"_s);
}

TEST_F(VoletDeConversation, ErreurEtNouvelEssai)
{
    // One failure is queued for one sending, so the first question fails and the new attempt goes
    // through to the waiting state.
    barre.connecteur.echecsEnvoi.push_back(std::make_exception_ptr(std::runtime_error("réseau")));
    barre.modele.demander(u"question"_s);
    barre.temps.avancer(1s);
    vues::VueConversation volet(barre.modele, barre.temps, barre.temps, barre.espace);
    ASSERT_EQ(barre.modele.conversation()->etat.cas, Etat::Cas::erreur);
    EXPECT_EQ(vues::Etiquette::texte(barre.modele.conversation()->etat), u"Erreur"_s);
    ASSERT_NE(volet.boutonReessayer(), nullptr);
    // The pane has not been shown here, so isVisible would be false in any case; isVisibleTo tells
    // whether the button itself is hidden.
    EXPECT_FALSE(volet.boutonCopier()->isVisibleTo(&volet));
    EXPECT_EQ(barre.connecteur.questions.size(), 1);
    volet.boutonReessayer()->click();
    EXPECT_EQ(barre.connecteur.questions.size(), 2);
    EXPECT_EQ(volet.boutonReessayer(), nullptr);
    ASSERT_NE(volet.attente(), nullptr);
}

// Sans clé d'accès, la carte garde la phrase de l'échec et dit dessous d'où vient la clé ; un autre échec n'en dit
// pas plus que sa phrase.
TEST_F(VoletDeConversation, SansCleLaCarteDitDOuVientLaCle)
{
    barre.connecteur.echecsEnvoi.push_back(std::make_exception_ptr(ErreurRelais(ErreurRelais::Cas::cleAbsente)));
    barre.modele.demander(u"question"_s);
    barre.temps.avancer(1s);
    vues::VueConversation volet(barre.modele, barre.temps, barre.temps, barre.espace);
    ASSERT_EQ(barre.modele.conversation()->etat.cas, Etat::Cas::erreur);
    ASSERT_NE(volet.aide(), nullptr);
    EXPECT_TRUE(volet.aide()->text().contains(u"« pimlet --importer-cle »"_s)) << volet.aide()->text().toStdString();
    EXPECT_TRUE(volet.aide()->isVisibleTo(&volet));
    // The help must come in addition to the sentence of the failure, which is looked for among all
    // the labels of the pane.
    const QList<QLabel *> textes = volet.findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(textes.begin(), textes.end(), [](const QLabel *texte) {
        return texte->text() == u"Pimlet n'est pas encore relié à votre assistant."_s;
    }));

    // The same pane goes from one error to another, so the help of the first must be removed and
    // not merely left out of new cards.
    barre.connecteur.echecsEnvoi.push_back(std::make_exception_ptr(ErreurRelais(ErreurRelais::Cas::cleRefusee)));
    barre.modele.demander(u"autre question"_s);
    barre.temps.avancer(1s);
    ASSERT_EQ(barre.modele.conversation()->etat.cas, Etat::Cas::erreur);
    EXPECT_EQ(volet.aide(), nullptr);
}

TEST_F(VoletDeConversation, SeulsLesLiensWebOuDeCourrierSOuvrent)
{
    barre.connecteur.etats[u"d-1"_s] = {
        EtatDemande::repondu(u"[site](https://exemple.fr/) et [local](file:///etc/passwd)"_s)};
    barre.modele.demander(u"question"_s);
    barre.temps.avancer(5s);
    vues::VueConversation volet(barre.modele, barre.temps, barre.temps, barre.espace);
    ASSERT_NE(volet.reponse(), nullptr);
    // The signal is emitted by hand for both addresses, so the pane's own filter is tested even
    // though the view makes no link of the local one.
    Q_EMIT volet.reponse()->lienActive(u"https://exemple.fr/"_s);
    Q_EMIT volet.reponse()->lienActive(u"file:///etc/passwd"_s);
    ASSERT_EQ(barre.espace.ouvertures.size(), 1);
    EXPECT_EQ(barre.espace.ouvertures[0].texte(), u"https://exemple.fr/"_s);
    // Le lien local reste du texte dans la réponse.
    bool lienLocal = false;
    for (const QLabel *etiquette : volet.reponse()->findChildren<QLabel *>())
        lienLocal = lienLocal || etiquette->text().contains(u"file:"_s);
    EXPECT_FALSE(lienLocal);
}

// Une réponse du relais faite de contrôles, d'échappements et d'un retournement, lue par le vrai connecteur
// du relais, se dessine exactement comme la même réponse sans eux : ni boîte de glyphe, ni texte retourné.
TEST(VoletDeConversationImage, UneReponseAControlesSeDessineCommeSaVersionPropre)
{
    RemplacementLocalisation francais{LangueInterface::fr};
    // Sequences go as a whole: ESC [2J, the title sequence up to its BEL, the colours, and "1m"
    // with the one-character introducer U+009B. The text between the two direction marks stays, as
    // does the line break. The _s literal keeps its length, so the NUL is really part of the
    // string instead of ending it.
    const QString brute =
        u"Texte \u202EEVIL\u202C fin\x1b[2J\x07\x1b]0;titre\x07\n\x1b[31mrouge\x1b[0m\x00 \u009b1m."_s;
    const QString propre = u"Texte EVIL fin\nrouge ."_s;

    plateforme::TempsVirtuel temps;
    plateforme::TransportSimule transport{temps};
    RelaisConnector relais(Agent::talvir(), *Adresse::analyser(u"https://relais.test/"_s), transport,
                           []() -> QCoro::Task<std::optional<QString>> { co_return u"cle"_s; });
    transport.ajouter(plateforme::TransportSimule::Issue::reponse(
        200, JSONEncoder().encoder(QJsonObject{{u"etat"_s, u"repondu"_s}, {u"reponse"_s, brute}})));
    IssueTache<EtatDemande> lue;
    const QCoro::Task<> suivi = attraper(relais.etat(DemandeID(u"d-1"_s), {}), lue);
    // The transport runs on the virtual time, so the task is given the time to finish before its
    // result is read.
    temps.avancer(60s);
    ASSERT_TRUE(lue.valeur);
    EXPECT_EQ(*lue.valeur, EtatDemande::repondu(propre));

    // A new bar and pane for each image, with the same question and size, so two images can differ
    // only through the state given. The view must be completely built before the capture, or a
    // partial drawing would be compared.
    const auto image = [](const EtatDemande &etat) {
        PiloteBarre barre;
        barre.connecteur.etats[u"d-1"_s] = {etat};
        barre.modele.demander(u"question"_s);
        barre.temps.avancer(5s);
        vues::VueConversation volet(barre.modele, barre.temps, barre.temps, barre.espace);
        volet.resize(680, volet.sizeHint().height());
        EXPECT_TRUE(volet.reponse() && volet.reponse()->construite());
        return volet.grab().toImage();
    };
    const QImage dessinee = image(*lue.valeur);
    EXPECT_EQ(dessinee, image(EtatDemande::repondu(propre)));
    // Le dessin voit bien la différence : la réponse brute, elle, ne se dessine pas pareil.
    EXPECT_NE(image(EtatDemande::repondu(brute)), dessinee);
    const QString dossier = QDir::temp().filePath(u"pimlet-images"_s);
    QDir().mkpath(dossier);
    // The two images are kept for a look by eye. The result of saving is not checked, so a folder
    // that cannot be written does not fail the test.
    dessinee.save(dossier + u"/reponse-nettoyee.png"_s);
    image(EtatDemande::repondu(brute)).save(dossier + u"/reponse-brute.png"_s);
}

// Les réponses hostiles : le volet n'en construit qu'une part bornée, une étape à la fois, et dit qu'il
// s'arrête avant la fin.
TEST_F(VoletDeConversation, UneReponseHostileSeConstruitParEtapesBorneesEtLeDit)
{
    struct CasHostile
    {
        const char *nom;
        QString texte;
    };
    // Each shape strains a different bound: many headings, one block of four million characters
    // that a count of blocks would not stop, many tiny blocks, and a list whose items need a mark
    // besides their text.
    const CasHostile table[] = {
        {"titres", u"# titre\n"_s.repeated(1'000'000)},
        {"un seul paragraphe", u"mot "_s.repeated(1'000'000)},
        {"blocs minuscules", u"a\n\n"_s.repeated(1'000'000)},
        {"liste", u"- a\n"_s.repeated(1'000'000)},
    };
    for (const CasHostile &cas : table) {
        // Each case has its own bar, so "d-1" is again its first request and the clipboard starts
        // afresh.
        PiloteBarre pilote;
        pilote.connecteur.etats[u"d-1"_s] = {EtatDemande::repondu(cas.texte)};
        pilote.modele.demander(u"question"_s);
        pilote.temps.avancer(5s);
        ASSERT_EQ(pilote.modele.conversation()->etat.cas, Etat::Cas::reponse) << cas.nom;
        vues::VueConversation volet(pilote.modele, pilote.temps, pilote.temps, pilote.espace);
        volet.resize(680, volet.sizeHint().height());
        volet.show();
        vues::VueMarkdown *vue = volet.reponse();
        ASSERT_NE(vue, nullptr) << cas.nom;

        // La première étape seulement : la suite attend son tour de boucle.
        EXPECT_GT(vue->piecesConstruites(), 0) << cas.nom;
        EXPECT_LE(vue->piecesConstruites(), vues::VueMarkdown::piecesParEtape) << cas.nom;
        EXPECT_FALSE(vue->construite()) << cas.nom;
        // The pending timer is the proof that the rest was put off and not abandoned.
        EXPECT_GT(pilote.temps.minuteriesEnAttente(), 0u) << cas.nom;
        // Une étiquette par pièce, une marque par élément de liste, et l'avis.
        EXPECT_LE(vue->findChildren<QLabel *>().size(), 2 * vues::VueMarkdown::piecesParEtape + 1) << cas.nom;

        // Advancing by nothing runs the steps that are already due, so the view finishes without
        // any real delay between them.
        pilote.temps.avancer(0ms);
        EXPECT_TRUE(vue->construite()) << cas.nom;
        EXPECT_LE(vue->piecesConstruites(), ApercuReponse::piecesMax) << cas.nom;
        // Same count as for the first step, now with the overall limit: at most two widgets per
        // piece, plus the notice.
        EXPECT_LE(vue->findChildren<QWidget *>().size(), 2 * ApercuReponse::piecesMax + 1) << cas.nom;
        qsizetype caracteres = 0;
        for (const QLabel *etiquette : vue->findChildren<QLabel *>())
            caracteres += etiquette->text().size();
        // Le texte riche d'une pièce ne fait qu'entourer le sien.
        EXPECT_LT(caracteres, 2 * ApercuReponse::caracteresMax) << cas.nom;
        ASSERT_NE(vue->avis(), nullptr) << cas.nom;
        EXPECT_EQ(vue->avis()->text(),
                  u"Réponse trop longue : seul son début est montré. « Copier » la copie en entier."_s);
        EXPECT_TRUE(vue->avis()->isVisibleTo(&volet)) << cas.nom;

        // « Copier » copie toujours la réponse entière.
        volet.boutonCopier()->click();
        // The copy comes from the answer held by the model's conversation, not from the shortened
        // display.
        EXPECT_EQ(pilote.pressePapiers.donnees(0, plateforme::PressePapiersSysteme::typeTexte.toString()),
                  cas.texte.toUtf8())
            << cas.nom;
    }
}

TEST_F(VoletDeConversation, UneReponseOrdinaireSansAvis)
{
    barre.connecteur.etats[u"d-1"_s] = {EtatDemande::repondu(u"## Titre\nUn paragraphe."_s)};
    barre.modele.demander(u"question"_s);
    barre.temps.avancer(5s);
    vues::VueConversation volet(barre.modele, barre.temps, barre.temps, barre.espace);
    ASSERT_NE(volet.reponse(), nullptr);
    // A short answer is complete as soon as the pane is built: no time is advanced after its
    // construction.
    EXPECT_TRUE(volet.reponse()->construite());
    EXPECT_EQ(volet.reponse()->avis(), nullptr);
    // One label for the heading and one for the paragraph, so no hidden notice lingers either.
    EXPECT_EQ(volet.reponse()->findChildren<QLabel *>().size(), 2);
}

// Une vérification s'arrête sur SIGTERM même quand une énorme réponse vient de se montrer : la construction
// rend la main à la boucle, qui lit le signal.
TEST_F(VoletDeConversation, UneInterruptionFinitLaVerificationPendantUneEnormeReponse)
{
    barre.connecteur.etats[u"d-1"_s] = {EtatDemande::repondu(u"mot "_s.repeated(1'000'000))};
    barre.modele.demander(u"question"_s);
    barre.temps.avancer(5s);
    // The real event loop does not move the virtual time, so the view's next steps need a
    // scheduler tied to Qt. Declared before the pane, it outlives it.
    plateforme::PlanificateurQt planificateur;
    std::unique_ptr<vues::VueConversation> volet;
    // Queued, so that the pane is built and the signal raised once the loop is running. The loop
    // then has both the remaining steps and the signal to deal with.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            volet = std::make_unique<vues::VueConversation>(barre.modele, barre.temps, planificateur, barre.espace);
            volet->resize(680, volet->sizeHint().height());
            volet->show();
            ::raise(SIGTERM);
        },
        Qt::QueuedConnection);
    // The usual exit code for a process ended by a signal, here 128 + 15 = 143.
    EXPECT_EQ(bouclerEssai(), 128 + SIGTERM);
    ASSERT_TRUE(volet);
    ASSERT_NE(volet->reponse(), nullptr);
    EXPECT_GT(volet->reponse()->piecesConstruites(), 0);
    EXPECT_NE(volet->reponse()->avis(), nullptr);
}

TEST(NomDeLAssistant, SonNomTelQuelSinonVotreAssistant)
{
    RemplacementLocalisation anglais{LangueInterface::en};
    EXPECT_EQ(vues::VueConversation::nomAffiche(Agent(u"a"_s)), u"Your assistant"_s);
    // A given name is shown as it is, even in the English interface and even when it equals the
    // French default; only a missing name is replaced by the translated text.
    EXPECT_EQ(vues::VueConversation::nomAffiche(Agent(u"a"_s, u"Votre assistant"_s)), u"Votre assistant"_s);
}

} // namespace
