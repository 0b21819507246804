/*
 * Checks the exact sentences shown to the user for an assistant with or without a name, for relay
 * errors, and in French, English and German. hal and anonyme go through the same calls, so each
 * pair shows what replaces a missing name. The language belongs to a shared Localisation object: a
 * test chooses it with a Langue guard, which puts French back when it goes out of scope. The
 * expected texts are written out in full, so a change of wording, punctuation or special space
 * must be repeated here.
 */
#include "Corvane/Assistant/TextesAssistant.h"
#include "Plateforme/MotsDePasse.h"

#include "CorvaneCore/Fondations/Localisation.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace corvane;
using Cas = ErreurRelais::Cas;
using plateforme::ErreurHttp;

namespace {

// La langue de l'interface le temps d'un essai.
class Langue
{
public:
    explicit Langue(LangueInterface langue) { Localisation::partagee().imposer(langue); }
    // Goes back to French, not to the language found on entry: after a nested guard, the outer
    // one's language would not return.
    ~Langue() { Localisation::partagee().imposer(LangueInterface::fr); }
    // A copy would run the destructor a second time and put French back while the test is still
    // using another language.
    Langue(const Langue &) = delete;
    Langue &operator=(const Langue &) = delete;
};

// Lower case on purpose for the checks: the name must appear as given, even at the start of a
// sentence, as in "hal réfléchit…".
const Agent hal = Agent::talvir().nomme(u"hal"_s);
const Agent anonyme = Agent::talvir();

} // namespace

TEST(TextesAssistant, phrasesAvecEtSansNom)
{
    // The guard needs a name: an unnamed temporary would be destroyed at the end of its own
    // statement, before the checks.
    const Langue francais(LangueInterface::fr);
    EXPECT_EQ(TextesAssistant::reflechit(hal), u"hal réfléchit…"_s);
    EXPECT_EQ(TextesAssistant::reflechit(anonyme), u"Votre assistant réfléchit…"_s);
    EXPECT_EQ(TextesAssistant::demander(hal), u"Demander à hal"_s);
    EXPECT_EQ(TextesAssistant::demander(anonyme), u"Demander à votre assistant"_s);
    EXPECT_EQ(TextesAssistant::indicationBarre(hal), u"Une appli, un fichier, un site… ou demandez à hal"_s);
    // Without a name, the end of the hint is a different phrase, "posez une question", not the
    // same one with "votre assistant" put in.
    EXPECT_EQ(TextesAssistant::indicationBarre(anonyme), u"Une appli, un fichier, un site… ou posez une question"_s);
    EXPECT_EQ(TextesAssistant::pasRepondu(anonyme), u"Votre assistant n'a pas répondu à temps."_s);
    EXPECT_EQ(
        TextesAssistant::consigneAccueil(hal),
        u"Tapez le nom d'une application ou d'un fichier, ou posez une question : Ctrl+Entrée l'envoie à hal, et sa "
        u"réponse s'affiche dans la barre."_s);
    // Le message et le nom passent tels quels, même quand ils ressemblent à des marques.
    EXPECT_EQ(TextesAssistant::erreurSignalee(Agent::talvir().nomme(u"%2"_s), u"quota %1"_s),
              u"%2 a signalé une erreur : quota %1"_s);
    EXPECT_EQ(TextesAssistant::erreurSignalee(anonyme, u"quota"_s), u"Votre assistant a signalé une erreur : quota"_s);
    // Un nom fait de blancs n'est pas un nom.
    EXPECT_EQ(TextesAssistant::reflechit(Agent::talvir().nomme(u"   "_s)), u"Votre assistant réfléchit…"_s);
}

TEST(TextesAssistant, unePhraseParErreurDuRelais)
{
    const Langue francais(LangueInterface::fr);
    struct Essai
    {
        ErreurRelais erreur;
        QString avecNom;
        // Equal to avecNom when the sentence does not mention the assistant, as for an empty
        // request or a keychain problem.
        QString sansNom;
    };
    // An absent reason drops the colon, but a reason made of one space is kept as it is: the
    // sentence then ends with a colon and two spaces, its own and the reason's. A blank name, by
    // contrast, counts as no name. In 4 000 the separator is a narrow no-break space (U+202F),
    // which looks like an ordinary one when a check fails.
    const Essai essais[] = {
        {ErreurRelais::texteTropLong(4000), u"La demande dépasse 4\u202f000 caractères."_s,
         u"La demande dépasse 4\u202f000 caractères."_s},
        {ErreurRelais::demandeRefusee(u"hors sujet"_s), u"hal n'a pas accepté cette demande : hors sujet"_s,
         u"Votre assistant n'a pas accepté cette demande : hors sujet"_s},
        {ErreurRelais::demandeRefusee({}), u"hal n'a pas accepté cette demande."_s,
         u"Votre assistant n'a pas accepté cette demande."_s},
        {ErreurRelais::demandeRefusee(u" "_s), u"hal n'a pas accepté cette demande :  "_s,
         u"Votre assistant n'a pas accepté cette demande :  "_s},
        {ErreurRelais::relaisIndisponible(503), u"hal ne répond pas pour le moment. Réessayez dans un instant."_s,
         u"Votre assistant ne répond pas pour le moment. Réessayez dans un instant."_s},
        {ErreurRelais::reseau(ErreurHttp::Code::delaiDepasse),
         u"hal est injoignable : vérifiez la connexion à Internet."_s,
         u"Votre assistant est injoignable : vérifiez la connexion à Internet."_s},
        {ErreurRelais(Cas::cleAbsente), u"Pimlet n'est pas encore relié à hal."_s,
         u"Pimlet n'est pas encore relié à votre assistant."_s},
        {ErreurRelais(Cas::cleIllisible),
         u"Pimlet n'a pas pu ouvrir sa clé d'accès dans le trousseau de cet ordinateur."_s,
         u"Pimlet n'a pas pu ouvrir sa clé d'accès dans le trousseau de cet ordinateur."_s},
        // Le trousseau en cause : ce qui s'est passé, et quoi faire.
        {ErreurRelais::trousseau(plateforme::MotsDePasse::indisponible),
         u"Pimlet n'a pas pu ouvrir sa clé d'accès dans le trousseau. Aucun service de secrets ne répond dans cette "
         u"session : un fournisseur du Secret Service, comme gnome-keyring, doit y tourner."_s,
         u"Pimlet n'a pas pu ouvrir sa clé d'accès dans le trousseau. Aucun service de secrets ne répond dans cette "
         u"session : un fournisseur du Secret Service, comme gnome-keyring, doit y tourner."_s},
        {ErreurRelais::trousseau(plateforme::MotsDePasse::annuleParUtilisateur),
         u"Pimlet n'a pas pu ouvrir sa clé d'accès dans le trousseau. Le trousseau est verrouillé et son "
         u"déverrouillage a été refusé : déverrouillez-le, puis réessayez."_s,
         u"Pimlet n'a pas pu ouvrir sa clé d'accès dans le trousseau. Le trousseau est verrouillé et son "
         u"déverrouillage a été refusé : déverrouillez-le, puis réessayez."_s},
        {ErreurRelais(Cas::cleRefusee), u"hal a refusé la clé d'accès de Pimlet."_s,
         u"Votre assistant a refusé la clé d'accès de Pimlet."_s},
        {ErreurRelais(Cas::demandeInconnue), u"hal ne retrouve pas cette demande."_s,
         u"Votre assistant ne retrouve pas cette demande."_s},
        {ErreurRelais(Cas::texteVide), u"La demande est vide."_s, u"La demande est vide."_s},
        {ErreurRelais(Cas::reponseIllisible), u"La réponse de hal est illisible."_s,
         u"La réponse de votre assistant est illisible."_s},
    };
    for (const auto &e : essais) {
        // The row has no label of its own, so what() tells which error failed.
        EXPECT_EQ(TextesAssistant::message(hal, e.erreur), e.avecNom) << e.erreur.what();
        EXPECT_EQ(TextesAssistant::message(anonyme, e.erreur), e.sansNom) << e.erreur.what();
    }
    // Ni le statut ni le code du réseau ne se montrent.
    EXPECT_FALSE(TextesAssistant::message(hal, ErreurRelais::relaisIndisponible(503)).contains(u"503"_s));
}

TEST(TextesAssistant, suiventLaLangueDeLInterface)
{
    {
        // Each language has its own block, so its guard is destroyed before the next one is built.
        const Langue anglais(LangueInterface::en);
        EXPECT_EQ(TextesAssistant::reflechit(hal), u"hal is thinking…"_s);
        EXPECT_EQ(TextesAssistant::message(anonyme, ErreurRelais::texteTropLong(4000)),
                  u"The request is longer than 4,000 characters."_s);
        // Seven digits need two separators, which a four-digit number such as 4,000 would not
        // test.
        EXPECT_EQ(TextesAssistant::nombre(1234567), u"1,234,567"_s);
        EXPECT_EQ(TextesAssistant::erreurSignalee(hal, u"x"_s), u"hal reported an error: x"_s);
        EXPECT_EQ(TextesAssistant::message(hal, ErreurRelais::trousseau(plateforme::MotsDePasse::indisponible)),
                  u"Pimlet couldn't open its access key in the keychain. No secrets service is answering in this "
                  u"session: a Secret Service provider, such as gnome-keyring, must be running in it."_s);
    }
    {
        const Langue allemand(LangueInterface::de);
        // German puts the replacement for the name in the accusative, "Ihren Assistenten", so it
        // has to agree with its sentence rather than be one fixed word.
        EXPECT_EQ(TextesAssistant::demander(anonyme), u"Ihren Assistenten fragen"_s);
        EXPECT_EQ(TextesAssistant::nombre(4000), u"4.000"_s);
    }
    // No guard is alive here: French can only come from the destructor of the previous one.
    EXPECT_EQ(TextesAssistant::reflechit(hal), u"hal réfléchit…"_s);
}
