/*
 * Follows a conversation with the assistant from the typed question to the answer or error, by
 * driving the bar with a simulated connector and a virtual clock. A question goes from sending to
 * waiting, then to an answer or an error, as the test advances the clock. The connector has to be
 * prepared before that advance, with a failure to throw at the next sending or a list of states
 * per request identifier such as d-1. The recorded questions and readings tell whether a retry
 * sent the question again or resumed waiting.
 */
#include "Corvane/Barre/PiloteBarre.h"

#include "Corvane/Assistant/RelaisConnector.h"
#include "Corvane/Assistant/TextesAssistant.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using essais::PiloteBarre;
using Mode = ModeleBarre::Mode;
using Cas = ModeleBarre::Conversation::Etat::Cas;

namespace {

class ConversationDeLaBarre : public testing::Test
{
protected:
    RemplacementLocalisation francais{LangueInterface::fr};
    PiloteBarre barre;

    // Dereferences an optional: call it only once a question has been asked.
    const ModeleBarre::Conversation &conversation() const { return *barre.modele.conversation(); }

    // Goes through the keyboard, from an emptied field, whereas barre.modele.demander skips the
    // typing.
    void demander(const QString &texte)
    {
        barre.effacerTout();
        barre.taper(texte);
        barre.touche(ToucheSpeciale::retour, true);
    }
};

TEST_F(ConversationDeLaBarre, EnvoiSuiviReponseVue)
{
    demander(u"@assistant  quel temps fait-il ? "_s);
    EXPECT_EQ(barre.modele.mode(), Mode::conversation);
    // The prefix and the blanks around the question are removed before it is shown and sent.
    EXPECT_EQ(barre.modele.saisie(), u"quel temps fait-il ?"_s);
    EXPECT_EQ(conversation().etat.cas, Cas::envoi);
    barre.temps.avancer(100ms);
    EXPECT_EQ(barre.connecteur.questions, QStringList{u"quel temps fait-il ?"_s});
    EXPECT_EQ(conversation().etat, ModeleBarre::Conversation::Etat::attente(barre.temps.maintenant()));
    EXPECT_EQ(conversation().demande, DemandeID(u"d-1"_s));
    // The two states are handed out one per reading: the first 1500 ms step meets the running
    // state and keeps waiting, the second gets the answer.
    barre.connecteur.etats[u"d-1"_s] = {EtatDemande::enCours(), EtatDemande::repondu(u"**Beau**"_s)};
    barre.temps.avancer(1500ms);
    EXPECT_EQ(conversation().etat.cas, Cas::attente);
    barre.temps.avancer(1500ms);
    EXPECT_EQ(conversation().etat, ModeleBarre::Conversation::Etat::reponse(u"**Beau**"_s));
    EXPECT_TRUE(conversation().vue); // la barre montrait la conversation
    barre.modele.copierReponse();
    // The raw text is copied, with its asterisks, not a formatted version.
    EXPECT_EQ(barre.pressePapiers.donnees(0, plateforme::PressePapiersSysteme::typeTexte.toString()), "**Beau**");
}

TEST_F(ConversationDeLaBarre, LaMemeQuestionEnCoursNePartQuUneFois)
{
    demander(u"bonjour"_s);
    barre.modele.valider(true);
    barre.temps.avancer(5s);
    EXPECT_EQ(barre.connecteur.questions.size(), 1);
    // Une fois répondue, la même question repart.
    barre.connecteur.etats[u"d-1"_s] = {EtatDemande::repondu(u"Salut"_s)};
    barre.temps.avancer(1500ms);
    ASSERT_EQ(conversation().etat.cas, Cas::reponse);
    barre.modele.valider(true);
    barre.temps.avancer(100ms);
    EXPECT_EQ(barre.connecteur.questions.size(), 2);
}

TEST_F(ConversationDeLaBarre, DesEspacesSeulsNeDemandentRien)
{
    barre.modele.demander(u"   \n"_s);
    // Read through the model here: the fixture's accessor would dereference an empty optional.
    EXPECT_FALSE(barre.modele.conversation().has_value());
    EXPECT_EQ(barre.modele.mode(), Mode::recherche);
}

TEST_F(ConversationDeLaBarre, ApresLeDelaiOnReprendLaMemeDemande)
{
    demander(u"long calcul"_s);
    barre.temps.avancer(100ms);
    // Together with the 100 ms of sending, the wait passes its limit. The identifier d-1 was
    // obtained, so retrying can go on reading it without sending the question again.
    barre.temps.avancer(181s);
    ASSERT_EQ(conversation().etat.cas, Cas::erreur);
    EXPECT_EQ(conversation().etat.texte, TextesAssistant::pasRepondu(barre.modele.agent()));
    EXPECT_TRUE(conversation().reprenable);
    const qsizetype lectures = barre.connecteur.lectures.size();
    barre.modele.reessayer();
    EXPECT_EQ(conversation().etat, ModeleBarre::Conversation::Etat::attente(barre.temps.maintenant()));
    barre.connecteur.etats[u"d-1"_s] = {EtatDemande::repondu(u"fini"_s)};
    barre.temps.avancer(1500ms);
    EXPECT_EQ(barre.connecteur.questions.size(), 1); // rien de renvoyé
    EXPECT_GT(barre.connecteur.lectures.size(), lectures);
    EXPECT_EQ(conversation().etat.cas, Cas::reponse);
}

// Ce qu'un échec devient : sa phrase et s'il se reprend ; sans identifiant, la reprise renvoie la question.
TEST_F(ConversationDeLaBarre, UnEchecDEnvoiSeRenvoie)
{
    const struct
    {
        std::exception_ptr erreur;
        bool reprenable;
    } cas[] = {
        {std::make_exception_ptr(ErreurRelais::reseau(plateforme::ErreurHttp::Code::connexionPerdue)), true},
        {std::make_exception_ptr(ErreurRelais(ErreurRelais::Cas::cleRefusee)), false},
        {std::make_exception_ptr(std::runtime_error("autre")), false},
    };
    for (const auto &c : cas) {
        // One failure is queued, so the first sending fails and the retry succeeds.
        barre.connecteur.echecsEnvoi = {c.erreur};
        // The number keeps each question distinct. A failed sending is counted too, so with its
        // retry each pass adds two: question 0, question 2, question 4.
        barre.modele.demander(u"question %1"_s.arg(barre.connecteur.questions.size()));
        barre.temps.avancer(100ms);
        ASSERT_EQ(conversation().etat.cas, Cas::erreur);
        EXPECT_EQ(conversation().etat.texte, ModeleBarre::message(c.erreur, barre.modele.agent()));
        EXPECT_EQ(conversation().reprenable, c.reprenable);
        EXPECT_FALSE(conversation().demande.has_value());
        const qsizetype envois = barre.connecteur.questions.size();
        // reprenable describes the error and does not block this call: retrying sends again in all
        // three cases, since no identifier was received.
        barre.modele.reessayer();
        EXPECT_EQ(conversation().etat.cas, Cas::envoi);
        barre.temps.avancer(100ms);
        EXPECT_EQ(barre.connecteur.questions.size(), envois + 1);
        // The identifier is taken from the conversation because it changes at each pass; the
        // answer ends this exchange before the next one begins.
        barre.connecteur.etats[conversation().demande->valeur] = {EtatDemande::repondu(u"ok"_s)};
        barre.temps.avancer(1500ms);
    }
    EXPECT_EQ(ModeleBarre::message(std::make_exception_ptr(std::runtime_error("x")), barre.modele.agent()),
              u"Une erreur inattendue est survenue."_s);
}

// Sans clé d'accès, l'échec revient aussitôt : « Réessayer » montre pourtant son envoi un moment, puis le même
// échec, et la carte dit sous la phrase d'où vient la clé.
TEST_F(ConversationDeLaBarre, ReessayerSansCleMontreSonEnvoiPuisDitDOuVientLaCle)
{
    const auto sansCle = std::make_exception_ptr(ErreurRelais(ErreurRelais::Cas::cleAbsente));
    barre.connecteur.echecsEnvoi = {sansCle};
    barre.modele.demander(u"bonjour"_s);
    barre.temps.avancer(100ms);
    ASSERT_EQ(conversation().etat.cas, Cas::erreur);
    EXPECT_EQ(conversation().etat.texte, u"Pimlet n'est pas encore relié à votre assistant."_s);
    EXPECT_TRUE(conversation().etat.aide.contains(u"pimlet --importer-cle"_s))
        << conversation().etat.aide.toStdString();
    EXPECT_TRUE(conversation().etat.aide.contains(u"The assistant and the account"_s));
    const ModeleBarre::Conversation::Etat premier = conversation().etat;

    // The first failure was used up by the first sending, so another must be queued.
    barre.connecteur.echecsEnvoi = {sansCle};
    barre.modele.reessayer();
    EXPECT_EQ(conversation().etat.cas, Cas::envoi);
    // The second sending has already failed here, as the count of 2 shows, yet the state is still
    // sending. The next 100 ms end 50 ms past envoiVisible, and the error appears.
    barre.temps.avancer(ModeleBarre::envoiVisible - 50ms);
    EXPECT_EQ(barre.connecteur.questions.size(), 2);
    EXPECT_EQ(conversation().etat.cas, Cas::envoi);
    barre.temps.avancer(100ms);
    EXPECT_EQ(conversation().etat, premier);

    // Les autres échecs n'ont rien à dire de plus que leur phrase.
    EXPECT_EQ(ModeleBarre::aide(std::make_exception_ptr(ErreurRelais(ErreurRelais::Cas::cleRefusee))), QString());
    EXPECT_EQ(ModeleBarre::aide(std::make_exception_ptr(std::runtime_error("x"))), QString());
}

TEST_F(ConversationDeLaBarre, UneErreurDeLAssistantNeSeReprendPas)
{
    demander(u"impossible"_s);
    // Set before the clock moves, so the first reading, right after the sending, already finds the
    // error.
    barre.connecteur.etats[u"d-1"_s] = {EtatDemande::erreur(u"quota"_s)};
    barre.temps.avancer(100ms);
    ASSERT_EQ(conversation().etat.cas, Cas::erreur);
    EXPECT_EQ(conversation().etat.texte, TextesAssistant::erreurSignalee(barre.modele.agent(), u"quota"_s));
    EXPECT_FALSE(conversation().reprenable);
    barre.modele.reessayer();
    barre.temps.avancer(100ms);
    // The assistant closed d-1 with an error, so retrying sends a new request, unlike after a
    // timeout.
    EXPECT_EQ(barre.connecteur.questions.size(), 2);
}

// Ce que le relais écrit atteint la barre sans séquence de terminal et d'une longueur qui s'y lit.
TEST_F(ConversationDeLaBarre, UnTexteHostileDuRelaisArriveNettoyeEtCourt)
{
    const QString hostile = u"\x1b]0;titre\x07\x1b[2J\r"_s + QString(100000, u'A');
    const auto verifier = [this](const char *cas) {
        ASSERT_EQ(conversation().etat.cas, Cas::erreur) << cas;
        const QString &texte = conversation().etat.texte;
        // The extra 80 leaves room for the sentence around the relay's text.
        EXPECT_LE(Texte::longueur(texte), Texte::longueurMaxServeur + 80) << cas;
        EXPECT_TRUE(std::none_of(texte.begin(), texte.end(), [](QChar c) {
            return c.category() == QChar::Other_Control;
        })) << cas;
        // Part of the text must survive: dropping it whole would satisfy the two checks above.
        EXPECT_TRUE(texte.contains(u"AAAA"_s)) << cas;
    };

    // First path: the refusal is thrown at sending. The second path below succeeds in sending and
    // gets the same text as an error state.
    barre.connecteur.echecsEnvoi = {std::make_exception_ptr(ErreurRelais::demandeRefusee(hostile))};
    demander(u"refusee"_s);
    barre.temps.avancer(100ms);
    verifier("refus");

    // Le premier envoi a pris « d-1 » ; le second reçoit « d-2 ».
    barre.connecteur.etats[u"d-2"_s] = {EtatDemande::erreur(hostile)};
    demander(u"echouee"_s);
    barre.temps.avancer(100ms);
    verifier("erreur signalée");
}

TEST_F(ConversationDeLaBarre, UneReponseCacheeSeMontreALOuvertureSuivante)
{
    demander(u"plus tard"_s);
    barre.temps.avancer(100ms);
    barre.modele.modifierSaisie(u"autre chose"_s); // retour aux résultats
    ASSERT_EQ(barre.modele.mode(), Mode::recherche);
    barre.connecteur.etats[u"d-1"_s] = {EtatDemande::repondu(u"voilà"_s)};
    // The request is still followed while the bar shows results, but its answer is not marked as
    // seen.
    barre.temps.avancer(1500ms);
    EXPECT_FALSE(conversation().vue);
    // Closing and reopening is what brings the unseen answer back, together with its question in
    // the field.
    barre.touche(ToucheSpeciale::echappement);
    barre.ouvrir();
    EXPECT_EQ(barre.modele.mode(), Mode::conversation);
    EXPECT_EQ(barre.modele.saisie(), u"plus tard"_s);
    EXPECT_TRUE(conversation().vue);
    // Vue, elle laisse la barre dans son mode.
    barre.modele.modifierSaisie(u"x"_s);
    barre.ouvrir();
    EXPECT_EQ(barre.modele.mode(), Mode::recherche);
}

TEST_F(ConversationDeLaBarre, UneNouvelleQuestionAbandonneLAncienne)
{
    demander(u"première"_s);
    barre.temps.avancer(100ms);
    barre.modele.demander(u"seconde"_s);
    barre.connecteur.etats[u"d-1"_s] = {EtatDemande::repondu(u"tardive"_s)};
    barre.temps.avancer(100ms);
    barre.temps.avancer(3s);
    EXPECT_EQ(conversation().question, u"seconde"_s);
    EXPECT_NE(conversation().etat.texte, u"tardive"_s);
    // The last reading of d-1 must come before the first reading of d-2. If d-1 was never read
    // there is nothing to compare.
    EXPECT_FALSE(barre.connecteur.lectures.contains(u"d-1"_s) &&
                 barre.connecteur.lectures.lastIndexOf(u"d-1"_s) > barre.connecteur.lectures.indexOf(u"d-2"_s));
}

TEST_F(ConversationDeLaBarre, LaLigneDeLAssistantDemandeEtGardeLaBarreOuverte)
{
    barre.taper(u"@assistant bonjour"_s);
    const auto ligne = std::find_if(barre.modele.resultats().cbegin(), barre.modele.resultats().cend(),
                                    [](const Resultat &r) { return r.genre() == Resultat::Genre::agent; });
    ASSERT_NE(ligne, barre.modele.resultats().cend());
    barre.modele.executer(*ligne);
    EXPECT_EQ(barre.modele.mode(), Mode::conversation);
    EXPECT_TRUE(barre.affichee);
    // The assistant's row is not remembered as a choice, although it was run from the results.
    EXPECT_TRUE(barre.retenus.isEmpty());
    // Entrée dans la conversation ne fait rien.
    barre.touche(ToucheSpeciale::retour);
    barre.temps.avancer(100ms);
    EXPECT_EQ(barre.connecteur.questions.size(), 1);
}

} // namespace
