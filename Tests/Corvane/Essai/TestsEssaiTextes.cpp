// Le mode de vérification des textes rapides sur le système simulé : la ligne de commande, les scénarios qui
// ne dessinent rien, et les douze vérifications du presse-papiers en temps virtuel, avec le colleur du
// programme puis avec des colleurs fautifs qu'elles doivent prendre en faute.

#include "Corvane/Essai/BancEssai.h"
#include "Corvane/Essai/EssaiTextes.h"
#include "Corvane/Essai/SortieEssai.h"
#include "Corvane/TextesRapides/PressePapiersDuCollage.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/TextesRapides/CarnetTextesRapides.h"
#include "CorvaneCore/TextesRapides/CollagePressePapiers.h"
#include "Plateforme/Simule/ClavierSimule.h"
#include "Plateforme/Simule/PressePapiersSimule.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;

namespace {

// Puts a program path in front of the arguments, because EssaiTextes::depuis takes the first word
// for the program and never for the switch. The tests can then list only what follows it.
std::optional<EssaiTextes> lireTextes(const QStringList &arguments)
{
    return EssaiTextes::depuis(QStringList{u"/usr/bin/pimlet"_s} + arguments);
}

} // namespace

TEST(EssaiTextesLigne, LeScenarioSonArgumentEtLesInterrupteurs)
{
    // The word after --essai-textes is the scenario and the next one its free argument, even if it
    // looks like a switch. Taking a word as the argument does not remove it from the search for
    // switches: the first --capture is at once the argument of "fiche" and a switch, whose value
    // is the next word, the second --capture. That leaves x.png without a role.
    const std::optional<EssaiTextes> essai =
        lireTextes({u"--langue"_s, u"en"_s, u"--essai-textes"_s, u"fiche"_s, u"--capture"_s, u"--capture"_s, u"x.png"_s,
                    u"--apparence"_s, u"sombre"_s, u"--raccourcis"_s, u"carnets"_s});
    ASSERT_TRUE(essai);
    EXPECT_EQ(essai->scenario, u"fiche"_s);
    // L'argument libre suit le nom du scénario, tel quel même quand il ressemble à un interrupteur.
    EXPECT_EQ(essai->argument, u"--capture"_s);
    EXPECT_EQ(essai->capture, u"--capture"_s);
    EXPECT_EQ(essai->apparence, ModeEssai::Apparence::sombre);
    EXPECT_EQ(essai->langue, LangueInterface::en);
    // A relative folder is resolved against the current directory, so the stored path is absolute.
    EXPECT_EQ(essai->dossierRaccourcis, QDir::current().absoluteFilePath(u"carnets"_s));

    // "--langue" is the free argument of "clavier" here, and the word "xx" yields no language. The
    // line is still accepted, with the language left empty.
    const std::optional<EssaiTextes> nu = lireTextes({u"--essai-textes"_s, u"clavier"_s, u"--langue"_s, u"xx"_s});
    ASSERT_TRUE(nu);
    EXPECT_EQ(nu->argument, u"--langue"_s);
    EXPECT_EQ(nu->langue, std::nullopt);
    EXPECT_EQ(nu->dossierRaccourcis, std::nullopt);
    // With nothing after the scenario the argument is empty. A null and an empty QString compare
    // equal, so this does not tell them apart.
    EXPECT_EQ(lireTextes({u"--essai-textes"_s, u"ecoute"_s})->argument, QString());

    // Sans nom de scénario, ou sans l'interrupteur exact : pas cette vérification.
    for (const QStringList &refusee : {QStringList{u"--essai-textes"_s}, QStringList{u"--raccourcis"_s, u"d"_s},
                                       QStringList{u"--Essai-Textes"_s, u"clavier"_s}})
        EXPECT_FALSE(lireTextes(refusee)) << refusee.join(u' ').toStdString();
    // Le chemin du programme n'est jamais l'interrupteur.
    EXPECT_FALSE(EssaiTextes::depuis({u"--essai-textes"_s, u"clavier"_s}));
}

TEST(EssaiTextesLigne, UneEcouteInfinieOuIndefinieEstRefusee)
{
    // Only "ecoute" reads its argument as a duration, and only a word that reads as a non-finite
    // number refuses the line. " inf" passes because its leading space keeps it from being read as
    // a number at all.
    const struct
    {
        QString scenario;
        QString argument;
        bool refusee;
    } cas[] = {
        {u"ecoute"_s, u"inf"_s, true},
        {u"ecoute"_s, u"-inf"_s, true},
        {u"ecoute"_s, u"nan"_s, true},
        // Une longue durée finie est acceptée (ramenée à un jour), ce qui ne se lit pas n'attend rien.
        {u"ecoute"_s, u"1e9"_s, false},
        {u"ecoute"_s, u"2.5"_s, false},
        {u"ecoute"_s, u"trois"_s, false},
        {u"ecoute"_s, u" inf"_s, false},
        // Ailleurs, l'argument n'est pas une durée.
        {u"barre"_s, u"inf"_s, false},
        {u"fiche"_s, u"nan"_s, false},
    };
    for (const auto &c : cas) {
        const QStringList arguments{u"pimlet"_s, u"--essai-textes"_s, c.scenario, c.argument};
        // refus and depuis are asked about the same line and must agree: a refused line gives a
        // message and no value, an accepted one a value and no message. The message quotes the
        // argument as typed.
        const std::optional<QString> refus = EssaiTextes::refus(arguments);
        EXPECT_EQ(EssaiTextes::depuis(arguments).has_value(), !c.refusee) << c.argument.toStdString();
        if (c.refusee)
            EXPECT_EQ(refus, u"durée refusée : « "_s + c.argument + u" » (un nombre fini de secondes)"_s);
        else
            EXPECT_EQ(refus, std::nullopt) << c.argument.toStdString();
    }
}

TEST(EssaiTextesPressePapiers, LaDescriptionTrieLesTypesEtCompteLesOctets)
{
    using plateforme::DonneeTypee;
    // The expected text is type=bytes, with the types of one element sorted and joined by commas,
    // and the elements joined by " | " in their own order. "témoin" has six letters but counts 7,
    // since é takes two bytes in UTF-8. An element with no data still keeps its place, hence the
    // two spaces between the bars in the last case.
    const QString texte = plateforme::PressePapiersSysteme::typeTexte.toString();
    const QString masque = TypesPressePapiers::concealed.toString();
    EXPECT_EQ(EssaiTextes::decrire({}), QString());
    EXPECT_EQ(EssaiTextes::decrire({{DonneeTypee{texte, u"témoin"_s.toUtf8()}, DonneeTypee{masque, {}}}}),
              u"org.nspasteboard.ConcealedType=0,public.utf8-plain-text=7"_s);
    EXPECT_EQ(
        EssaiTextes::decrire({{DonneeTypee{texte, "ab"}}, {}, {DonneeTypee{u"b"_s, "x"}, DonneeTypee{u"a"_s, {}}}}),
        u"public.utf8-plain-text=2 |  | a=0,b=1"_s);
}

namespace {

// The order is that in which the checks write their lines. Position plus one is the number used in
// the tables of expected failures, so moving or inserting a label shifts those numbers as well.
const QStringList libellesPressePapiers{
    u"contenu masqué jamais inséré par {presse-papiers}"_s,
    u"texte fourni à la lecture"_s,
    u"pas encore rendu juste après la lecture"_s,
    u"rendu après la lecture, types masqué et privé compris"_s,
    u"sans lecture, gardé jusqu'au plafond"_s,
    u"sans lecture, rendu au plafond"_s,
    u"deux collages rapprochés : la sauvegarde reprise est celle de l'utilisateur"_s,
    u"deux collages rapprochés : second texte fourni"_s,
    u"deux collages rapprochés : contenu de départ rendu"_s,
    u"collage abandonné : contenu de départ rendu aussitôt"_s,
    u"copie de l'utilisateur entre-temps : gardée"_s,
    u"contenu ordinaire inséré par {presse-papiers}"_s,
};

// Le rapport attendu quand les vérifications de ces numéros (de 1 à 12) échouent.
QStringList rapportAvecEchecs(const QList<int> &echecs)
{
    QStringList lignes;
    for (int numero = 1; numero <= libellesPressePapiers.size(); ++numero)
        lignes.append((echecs.contains(numero) ? u"❌ "_s : u"✅ "_s) + libellesPressePapiers.at(numero - 1));
    lignes.append(u"échecs : "_s + QString::number(echecs.size()));
    return lignes;
}

// Les fautes que les vérifications doivent prendre.
enum class Faute
{
    // The restore follows the read with a zero delay, instead of delaiApresLecture.
    rendDesLaLecture,
    // The clipboard is saved as it stands, without asking the guard whether a paste is still
    // pending.
    garderLeContenuDuMoment,
    // At the ceiling the saved content goes back without comparing the change count.
    rendreAuPlafondSansCondition,
};

// Un colleur comme celui du programme, une faute en plus : même garde, mêmes délais, même texte promis et
// marqué.
class ColleurFautif final : public EssaiTextes::Colleur
{
public:
    // The clipboard and the planner are held by reference and must outlive this object.
    ColleurFautif(Faute faute, plateforme::PressePapiersSysteme &presse, plateforme::Planificateur &planificateur)
        : faute_(faute)
        , presse_(presse)
        , planificateur_(planificateur)
    {}
    // Tasks already handed to the planner, and the provider's read callback, can run after this
    // object is gone. Each holds its own copy of the shared flag and tests it before touching any
    // member.
    ~ColleurFautif() override { *vivant_ = false; }

    ContenuPressePapiers contenuAGarder() const override
    {
        // During a second quick paste the clipboard still holds the first paste's text, so this
        // shortcut saves that text as if it were the user's. The normal path below gives the guard
        // the change count and a way to save, and leaves the choice to it.
        if (faute_ == Faute::garderLeContenuDuMoment)
            return PressePapiers::sauvegarder(presse_);
        return garde_.contenuAGarder(presse_.compteChangements(),
                                     [this] { return PressePapiers::sauvegarder(presse_); });
    }

    void poser(const QString &texte, const ContenuPressePapiers &puisRendre) override
    {
        // The callback runs when an application reads the promised text. It receives the provider
        // itself, and the delayed task keeps only a weak pointer to it, so waiting does not
        // prolong the provider's life. When the delay ends, the restore happens only if that same
        // provider is still the one in enCours_. If a newer paste has replaced it, the pointers
        // differ, or lock() gives null, and nothing is done.
        auto fournisseur = std::make_shared<FournisseurTexte>(texte, [this, vivant = vivant_](FournisseurTexte &lu) {
            if (!*vivant)
                return;
            const plateforme::Duree delai = faute_ == Faute::rendDesLaLecture
                                                ? plateforme::Duree::zero()
                                                : plateforme::Duree(PressePapiersDuCollage::delaiApresLecture);
            planificateur_.apres(delai, [this, vivant, lu = lu.weak_from_this()] {
                if (*vivant && enCours_ && enCours_->second == lu.lock())
                    rendre(enCours_->first);
            });
        });
        // The text type is only promised: its bytes come from the provider on reading. The
        // ephemeral types are added with zero bytes, since their presence alone is the mark.
        plateforme::ElementAPoser element{{plateforme::PressePapiersSysteme::typeTexte.toString()}, fournisseur, {}};
        for (const QStringView type : TypesPressePapiers::ephemeres)
            element.donnees.append(plateforme::DonneeTypee{type.toString(), QByteArray()});
        presse_.poser({element});
        // The change count is read after the text has been put on the clipboard, so that the guard
        // records the state this paste left behind. Read earlier, it would be the count from
        // before the paste's own write, and the later comparison would start from the wrong state.
        const qint64 jeton = garde_.colle(puisRendre, presse_.compteChangements());
        // Replaces any earlier paste in progress, which makes that one's delayed restore after
        // reading do nothing.
        enCours_.emplace(jeton, std::move(fournisseur));
        // The ceiling is counted from the paste and does not depend on a read. The token is copied
        // into the task, so a ceiling set for an earlier paste cannot clear a later one from
        // enCours_.
        planificateur_.apres(PressePapiersDuCollage::delaiMaximal, [this, vivant = vivant_, jeton] {
            if (*vivant)
                rendreAuPlafond(jeton);
        });
    }

    std::optional<qint64> jetonEnCours() const override
    {
        return enCours_ ? std::optional<qint64>(enCours_->first) : std::nullopt;
    }

    // Reached after a read, at the ceiling, or from a caller holding the token. The paste stops
    // being in progress even if the guard then returns nothing. In that case the clipboard is left
    // as it is, which is how a copy made by the user in the meantime survives.
    void rendre(qint64 jeton) override
    {
        if (enCours_ && enCours_->first == jeton)
            enCours_.reset();
        if (std::optional<ContenuPressePapiers> contenu = garde_.aRendre(jeton, presse_.compteChangements()))
            PressePapiers::rendre(*contenu, presse_);
    }

private:
    void rendreAuPlafond(qint64 jeton)
    {
        if (faute_ != Faute::rendreAuPlafondSansCondition) {
            rendre(jeton);
            return;
        }
        // Sans regarder si le presse-papiers porte encore le collage.
        if (enCours_ && enCours_->first == jeton)
            enCours_.reset();
        // The token is still checked, so the one thing dropped compared with rendre is the change
        // count. The content is copied out before the reset, which destroys the original.
        if (garde_.enAttente && garde_.enAttente->jeton == jeton) {
            const ContenuPressePapiers contenu = garde_.enAttente->contenu;
            garde_.enAttente.reset();
            PressePapiers::rendre(contenu, presse_);
        }
    }

    Faute faute_;
    plateforme::PressePapiersSysteme &presse_;
    plateforme::Planificateur &planificateur_;
    // Holds the content to give back and its token until the paste is settled.
    GardePressePapiers<ContenuPressePapiers> garde_;
    // Token and provider of the latest paste not yet restored. The shared pointer keeps the
    // provider alive, so the delayed task can recognise it.
    std::optional<std::pair<qint64, std::shared_ptr<FournisseurTexte>>> enCours_;
    std::shared_ptr<bool> vivant_ = std::make_shared<bool>(true);
};

struct IssuePressePapiers
{
    QStringList lignes;
    // Stays false if the step limit is reached before the checks end. The other fields then
    // describe a partial run.
    bool finie = false;
    plateforme::Duree duree{};
    // Les échecs comptés pour la sortie de la vérification.
    qint64 echecsComptes = 0;
};

// Les vérifications menées en temps virtuel, par pas de 10 ms, jusqu'à leur fin.
IssuePressePapiers verifierPressePapiers(const EssaiTextes::FabriqueColleur &fabrique)
{
    plateforme::TempsVirtuel temps;
    essais::SortieDetournee sortie;
    // The failure counter is not reset between runs, so its value is noted first and only the
    // difference is reported. Otherwise one faulty run would weigh on the next.
    const qint64 echecsAvant = ModeEssai::echecsEcrits();
    bool finie = false;
    plateforme::PressePapiersSimule presse;
    // The lambda captures nothing and receives everything as parameters. The lambda object dies at
    // the end of this statement, while the coroutine goes on through many steps: captures would
    // dangle, whereas parameters live in the coroutine frame. The references point to locals of
    // this function, which last through the loop below.
    [](plateforme::Planificateur &planificateur, plateforme::PressePapiersSysteme &presse,
       EssaiTextes::FabriqueColleur fabrique, bool &finie) -> QCoro::Task<> {
        co_await EssaiTextes::essayerPressePapiers(planificateur, presse, std::move(fabrique));
        finie = true;
    }(temps, presse, fabrique, finie);
    // At most 1000 steps of 10 ms, which is 10 s of virtual time against the 5.3 s expected. A
    // check that never resumes therefore ends the loop with finie false instead of hanging the
    // test.
    for (int pas = 0; pas < 1000 && !finie; ++pas)
        temps.avancer(10ms);
    sortie.rendre();
    return {sortie.lignes(), finie, temps.depuisDemarrage(), ModeEssai::echecsEcrits() - echecsAvant};
}

} // namespace

TEST(EssaiTextesPressePapiers, LeColleurDuProgrammeTientLesDouzeVerifications)
{
    // The program's own implementation goes through the same harness as the faulty ones, so a
    // cross in the next test comes from the fault and not from the harness.
    const IssuePressePapiers issue = verifierPressePapiers(&EssaiTextes::colleurDuProgramme);
    ASSERT_TRUE(issue.finie);
    EXPECT_EQ(issue.lignes, rapportAvecEchecs({})) << issue.lignes.join(u'\n').toStdString();
    EXPECT_EQ(issue.echecsComptes, 0);
    // Les attentes : 0,05 + 0,4 + 1,8 + 0,4 + 0,45 + 2,2 s.
    EXPECT_EQ(issue.duree, 5300ms);
}

TEST(EssaiTextesPressePapiers, ChaqueFauteEchoueAuxVerificationsQuiLaPrennent)
{
    const struct
    {
        Faute faute;
        // Numbers of the checks that must fail, counted from 1 in the order of the labels. The
        // whole report is compared, so a fault that trips one check more or one fewer also fails
        // the test.
        QList<int> echecs;
    } cas[] = {
        // Rendu avant que l'application ait pu lire : seul le « pas encore » le voit.
        {Faute::rendDesLaLecture, {3}},
        // Le texte du premier collage gardé pour le second : il revient à la place de celui de l'utilisateur, qui
        // est perdu pour la suite, abandon compris.
        {Faute::garderLeContenuDuMoment, {7, 9, 10}},
        // La copie faite entre-temps écrasée au plafond.
        {Faute::rendreAuPlafondSansCondition, {11}},
    };
    for (const auto &c : cas) {
        // The fault is captured by value, because the factory is copied into the coroutine and
        // called from there.
        const IssuePressePapiers issue = verifierPressePapiers(
            [faute = c.faute](plateforme::PressePapiersSysteme &presse, plateforme::Planificateur &planificateur) {
                return std::make_unique<ColleurFautif>(faute, presse, planificateur);
            });
        ASSERT_TRUE(issue.finie) << int(c.faute);
        EXPECT_EQ(issue.lignes, rapportAvecEchecs(c.echecs)) << issue.lignes.join(u'\n').toStdString();
        // Chaque ❌ fait sortir la vérification en échec.
        EXPECT_EQ(issue.echecsComptes, c.echecs.size()) << int(c.faute);
    }
}

namespace {

// Le programme simulé et la vérification des textes rapides qu'on y joue.
struct BancTextes : essais::BancEssai
{
    QString dossierCarnets() const { return dossier.filePath(u"verif"_s); }

    void ecrireCarnet(const QList<TexteRapide> &textes) const
    {
        // The file name must be the one the program looks for in the folder given by --raccourcis.
        // Call this before playing a scenario that needs texts.
        CarnetTextesRapides(textes).ecrire(QDir(dossierCarnets()).filePath(u"textes-rapides.json"_s));
    }

    // The cast is unchecked: it relies on the bench having installed the simulated keyboard.
    plateforme::ClavierSimule &clavier() { return static_cast<plateforme::ClavierSimule &>(*systeme.clavier); }

    // A null argument is left out, while an empty but non-null one is passed as a word. When it is
    // left out, the word after the scenario is --raccourcis, which then serves as the free
    // argument and still works as the switch. The scenario must be one that depuis accepts, as the
    // result is dereferenced without a test.
    Issue jouerTextes(const QString &scenario, const QString &argument = {})
    {
        QStringList arguments{u"pimlet"_s, u"--essai-textes"_s, scenario};
        if (!argument.isNull())
            arguments.append(argument);
        arguments += {u"--raccourcis"_s, dossierCarnets()};
        const EssaiTextes essai = *EssaiTextes::depuis(arguments);
        return mener([&] {
            // The run's settings are passed by value into the coroutine frame, so they do not
            // depend on the lambda's lifetime.
            return [](EssaiTextes essai, ProgrammeEssai &programme) -> QCoro::Task<> {
                co_await essai.executer(programme);
            }(essai, *programme);
        });
    }
};

} // namespace

// Un nom que le mode ne connaît pas (la casse compte) refuse la ligne avant que rien ne se joue ; chaque nom que
// l'aide donne passe.
TEST(EssaiTextesScenarios, UnNomInconnuRefuseLaLigne)
{
    // Only the capital C differs from an accepted name.
    const QStringList inconnu{u"pimlet"_s, u"--essai-textes"_s, u"Clavier"_s};
    EXPECT_FALSE(EssaiTextes::depuis(inconnu).has_value());
    EXPECT_EQ(EssaiTextes::refus(inconnu), u"scénario inconnu : « Clavier »"_s);
    // Going through the program's own list means a scenario added there is checked here without
    // changing the test. Each name is tried without an argument, which must be enough for the line
    // to be accepted.
    for (const char16_t *nom : EssaiTextes::scenarios) {
        const QStringList ligne{u"pimlet"_s, u"--essai-textes"_s, QString::fromUtf16(nom)};
        EXPECT_EQ(EssaiTextes::refus(ligne), std::nullopt) << QString::fromUtf16(nom).toStdString();
        EXPECT_TRUE(EssaiTextes::depuis(ligne).has_value()) << QString::fromUtf16(nom).toStdString();
    }
}

TEST(EssaiTextesScenarios, ClavierDitLaToucheDuVLaSaisieSecuriseeEtLesModificateursTenus)
{
    const struct
    {
        // An empty optional stands for no layout table at all, unlike a table that lacks the v.
        // Both must give "introuvable", with the default key still shown.
        std::optional<QList<QString>> disposition;
        bool securisee;
        // Raw modifier bits, printed in hexadecimal once masked. 0x110000 loses its 0x10000 bit
        // and prints as 100000, while 0x60000 and 0x1E0000 come through whole.
        quint64 tenus;
        QString ligne;
    } cas[] = {
        {plateforme::ClavierSimule::dispositionUS(), false, 0,
         u"touche de « v » avec ⌘ : 9 (par défaut 9) ; saisie sécurisée : false ; modificateurs tenus : 0"_s},
        // Verrouillage des majuscules (0x10000) hors du masque ; Commande seule.
        {plateforme::ClavierSimule::dispositionAZERTY(), true, 0x110000,
         u"touche de « v » avec ⌘ : 9 (par défaut 9) ; saisie sécurisée : true ; modificateurs tenus : 100000"_s},
        {plateforme::ClavierSimule::dispositionSansV(), false, 0x60000,
         u"touche de « v » avec ⌘ : introuvable (par défaut 9) ; saisie sécurisée : false ; modificateurs tenus : "
         "60000"_s},
        {std::nullopt, false, 0x1E0000,
         u"touche de « v » avec ⌘ : introuvable (par défaut 9) ; saisie sécurisée : false ; modificateurs tenus : "
         "1e0000"_s},
    };
    for (const auto &c : cas) {
        // A new bench for each case, so no keyboard state carries over. The state is set before
        // the scenario plays, because it is read during the run.
        BancTextes banc;
        banc.clavier().table = c.disposition;
        banc.clavier().securisee = c.securisee;
        banc.clavier().tenus = c.tenus;
        const auto issue = banc.jouerTextes(u"clavier"_s);
        EXPECT_FALSE(issue.erreur);
        EXPECT_EQ(issue.lignes, QStringList{c.ligne});
        // Rien de l'application n'est démarré.
        EXPECT_EQ(banc.demarre(), nullptr);
    }
}

TEST(EssaiTextesScenarios, EcouteDitLEtatAvantEtApresLAttente)
{
    // One text switched on and one switched off: the expected "1 mots actifs" shows that the
    // second is not counted.
    const TexteRapide actif{QUuid::createUuid(), u"/rdv"_s, u"Rendez-vous"_s, true};
    const TexteRapide coupe{QUuid::createUuid(), u"/sig"_s, u"Signature"_s, false};
    const struct
    {
        QString argument;
        plateforme::Duree attente;
    } cas[] = {
        {u"2.5"_s, 2500ms},
        // Ce qui ne se lit pas comme un nombre, ou qui est négatif, n'attend rien.
        {QString(), 0ms},
        {u" 3"_s, 0ms},
        {u"trois"_s, 0ms},
        {u"-4"_s, 0ms},
    };
    for (const auto &c : cas) {
        BancTextes banc;
        banc.ecrireCarnet({actif, coupe});
        const auto issue = banc.jouerTextes(u"ecoute"_s, c.argument);
        EXPECT_FALSE(issue.erreur);
        EXPECT_EQ(issue.lignes,
                  (QStringList{u"écoute : true, accessibilité true, 1 mots actifs"_s, u"fin de l'écoute : true"_s}))
            << c.argument.toStdString();
        // L'application démarrée écoute la frappe, sur le carnet de la vérification.
        ASSERT_NE(banc.demarre(), nullptr);
        EXPECT_EQ(banc.demarre()->textesRapides().dossier(), banc.dossierCarnets());
        // The run must last at least the wait and less than 200 ms more. For "2.5" that is from
        // 2500 up to but not including 2700 ms; for "trois", under 200 ms. The margin leaves room
        // for the steps around the wait.
        EXPECT_GE(issue.duree, c.attente) << c.argument.toStdString();
        EXPECT_LT(issue.duree, c.attente + 200ms) << c.argument.toStdString();
    }
}

TEST(EssaiTextesScenarios, EcouteRelitLaConfianceALaFin)
{
    BancTextes banc;
    banc.ecrireCarnet({TexteRapide{QUuid::createUuid(), u"/rdv"_s, u"Rendez-vous"_s, true}});
    // The task is written out here instead of using jouerTextes, because the loss of trust must be
    // scheduled in the same run, just before the scenario starts. At 500 ms it falls in the middle
    // of the 1 s wait, so the first line still says true and the last says false.
    const auto tache = [&banc] {
        return [](BancTextes &banc) -> QCoro::Task<> {
            QStringList arguments{u"pimlet"_s, u"--essai-textes"_s, u"ecoute"_s,
                                  u"1"_s,      u"--raccourcis"_s,   banc.dossierCarnets()};
            const EssaiTextes essai = *EssaiTextes::depuis(arguments);
            // La confiance retirée pendant l'attente : l'écoute s'arrête à la relecture.
            banc.systeme.planificateur->apres(500ms, [&banc] { banc.clavier().confiance = false; });
            co_await essai.executer(*banc.programme);
        }(banc);
    };
    const auto issue = banc.mener(tache);
    EXPECT_FALSE(issue.erreur);
    EXPECT_EQ(issue.lignes,
              (QStringList{u"écoute : true, accessibilité true, 1 mots actifs"_s, u"fin de l'écoute : false"_s}));
}

TEST(EssaiTextesScenarios, BarreColleLeTexteRapideEnTete)
{
    BancTextes banc;
    banc.ecrireCarnet({TexteRapide{QUuid::createUuid(), u"/sig"_s, u"Bien à vous"_s, true}});
    const auto issue = banc.jouerTextes(u"barre"_s, u"/sig"_s);
    EXPECT_FALSE(issue.erreur);
    const QStringList &lignes = issue.lignes;
    // At least three lines are needed: a section heading, one result and the closing line. Finding
    // the text at index 1 means it is the first result of the first section, the one that the
    // return key acts on.
    ASSERT_GE(lignes.size(), 3) << lignes.join(u'\n').toStdString();
    EXPECT_TRUE(lignes.first().startsWith(u'[')) << lignes.join(u'\n').toStdString();
    EXPECT_EQ(lignes.indexOf(u"  texte rapide : /sig"_s), 1) << lignes.join(u'\n').toStdString();
    EXPECT_EQ(lignes.last(), u"↩ sur le premier (collage possible : true)"_s);
    // Collé dans l'application de devant : Commande-V est parti.
    ASSERT_FALSE(banc.clavier().envois.isEmpty());
    // 9 is the key code that the "clavier" scenario reports for the v. The last batch of events
    // sent must contain it.
    EXPECT_TRUE(std::any_of(banc.clavier().envois.last().begin(), banc.clavier().envois.last().end(),
                            [](const plateforme::EvenementClavier &touche) { return touche.code == 9; }));
}

TEST(EssaiTextesScenarios, BarreSansTexteRapideEnTeteLeDitEtFinitNormalement)
{
    BancTextes banc;
    // No notebook is written for this bench, and "2+3" puts the calculation, 5, at the head of the
    // list.
    const auto issue = banc.jouerTextes(u"barre"_s, u"2+3"_s);
    EXPECT_FALSE(issue.erreur);
    ASSERT_GE(issue.lignes.size(), 3) << issue.lignes.join(u'\n').toStdString();
    EXPECT_EQ(issue.lignes.at(0), u"[calcul]"_s) << issue.lignes.join(u'\n').toStdString();
    EXPECT_TRUE(issue.lignes.at(1).startsWith(u"  calcul : 5"_s)) << issue.lignes.at(1).toStdString();
    // The failure is told by the last line of output while erreur stays false: the scenario ends
    // by itself, and no key is sent to the application in front.
    EXPECT_EQ(issue.lignes.last(), u"ÉCHEC : pas de texte rapide en tête"_s);
    EXPECT_TRUE(banc.clavier().envois.isEmpty());
}
