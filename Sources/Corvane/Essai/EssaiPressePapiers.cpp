/*
 * Checks, on a pasteboard passed in by the caller, that a paste which borrows the pasteboard gives
 * back what the user had there. The scenario talks to an abstract Colleur made by a factory, and
 * the program's own one is a thin adapter over PressePapiersDuCollage. Each step puts a text down,
 * plays another application reading or writing, waits around a delay, then compares a textual
 * description of the content with the one taken at the start. The steps share one pasteboard and
 * run in order, each relying on the content the previous one left.
 */
#include "Corvane/Essai/EssaiTextes.h"

#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/TextesRapides/PressePapiersDuCollage.h"
#include "CorvaneCore/TextesRapides/CollagePressePapiers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

using plateforme::DonneeTypee;
using plateforme::ElementPresse;

// Adapts PressePapiersDuCollage to the interface the scenario uses. It adds no behaviour, so what
// the checks observe comes from the class that does the pasting.
class ColleurDuProgramme final : public EssaiTextes::Colleur
{
public:
    ColleurDuProgramme(plateforme::PressePapiersSysteme &presse, plateforme::Planificateur &planificateur)
        : colleur_(presse, planificateur)
    {}

    ContenuPressePapiers contenuAGarder() const override { return colleur_.contenuAGarder(); }
    void poser(const QString &texte, const ContenuPressePapiers &puisRendre) override
    {
        colleur_.poser(texte, puisRendre);
    }
    std::optional<qint64> jetonEnCours() const override
    {
        // Only the token leaves the adapter. An empty result means that no paste is waiting for
        // its return.
        const std::optional<PressePapiersDuCollage::EnCours> &enCours = colleur_.enCours();
        return enCours ? std::optional<qint64>(enCours->jeton) : std::nullopt;
    }
    void rendre(qint64 jeton) override { colleur_.rendre(jeton); }

private:
    // Held by value, so destroying the adapter also destroys the paste object.
    PressePapiersDuCollage colleur_;
};

// Chaque vérification écrit sa ligne aussitôt faite, pour que le rapport montre l'ordre des événements.
class Bilan
{
public:
    void verifier(bool tient, const QString &libelle)
    {
        ModeEssai::ecrire((tient ? u"✅ "_s : u"❌ "_s) + libelle);
        if (tient)
            return;
        // Two counts go up: this one feeds the last line of the report, the one in ModeEssai makes
        // the run end in failure.
        ++echecs_;
        // Le compte rendu garde ses ❌ ; la vérification sort quand même en échec.
        ModeEssai::compterEchec();
    }
    int echecs() const { return echecs_; }

private:
    int echecs_ = 0;
};

} // namespace

std::unique_ptr<EssaiTextes::Colleur> EssaiTextes::colleurDuProgramme(plateforme::PressePapiersSysteme &presse,
                                                                      plateforme::Planificateur &planificateur)
{
    return std::make_unique<ColleurDuProgramme>(presse, planificateur);
}

// Gives a comparable summary: type=size pairs joined by commas, elements separated by bars. The
// sizes are in bytes, so "témoin" counts 7, its é taking two in UTF-8. The bytes themselves are
// not part of the result.
QString EssaiTextes::decrire(const ContenuPressePapiers &contenu)
{
    QStringList elements;
    // Taken by copy, because the sort below reorders the element.
    for (ElementPresse element : contenu) {
        // Sorting by type name keeps the description equal when the same types come back in
        // another order. The order of the elements is kept, and does count.
        std::sort(element.begin(), element.end(),
                  [](const DonneeTypee &a, const DonneeTypee &b) { return a.type < b.type; });
        QStringList types;
        for (const DonneeTypee &donnee : element)
            types.append(donnee.type + u'=' + QString::number(donnee.octets.size()));
        elements.append(types.join(u','));
    }
    return elements.join(u" | "_s);
}

// This coroutine keeps references to both ports across its waits, so they must live until it
// finishes. The factory is taken by value and stays in its frame.
QCoro::Task<> EssaiTextes::essayerPressePapiers(plateforme::Planificateur &planificateur,
                                                plateforme::PressePapiersSysteme &presse, FabriqueColleur fabrique)
{
    using std::chrono::milliseconds;
    const QString typeTexte = plateforme::PressePapiersSysteme::typeTexte.toString();
    const QString typeMasque = TypesPressePapiers::concealed.toString();
    const QString typePrive = prefixeEssai.toString() + u".essai.prive"_s;
    // Both delays are read from the class under test, so the waits below follow them if they
    // change.
    constexpr milliseconds apresLecture = PressePapiersDuCollage::delaiApresLecture;
    constexpr milliseconds plafond = PressePapiersDuCollage::delaiMaximal;

    // Le colleur part avant le presse-papiers, et ses retours encore prévus avec. Les autres applications y
    // lisent le premier élément qui a le type, et y remplacent tout.
    const std::unique_ptr<Colleur> colleur = fabrique(presse, planificateur);
    // Reading is an event here, not just a look: it starts the short delay before the content is
    // given back. With no text the result is empty, which equals none of the expected strings.
    const auto lire = [&presse, &typeTexte]() -> std::optional<QString> {
        const QList<QStringList> types = presse.typesDesElements();
        for (qsizetype element = 0; element < types.size(); ++element) {
            if (!types.at(element).contains(typeTexte))
                continue;
            const std::optional<QByteArray> octets = presse.donnees(element, typeTexte);
            return octets ? std::optional<QString>(QString::fromUtf8(*octets)) : std::nullopt;
        }
        return std::nullopt;
    };
    const auto decrirePresse = [&presse] { return decrire(PressePapiers::sauvegarder(presse)); };
    const auto ecrireCommeAutreAppli = [&presse](const ContenuPressePapiers &elements) {
        PressePapiers::rendre(elements, presse);
    };
    const auto ecrireTexte = [&ecrireCommeAutreAppli, &typeTexte](const QString &texte) {
        ecrireCommeAutreAppli({ElementPresse{DonneeTypee{typeTexte, texte.toUtf8()}}});
    };

    ecrireCommeAutreAppli(
        {ElementPresse{DonneeTypee{typeTexte, u"témoin"_s.toUtf8()}, DonneeTypee{typeMasque, QByteArray()},
                       DonneeTypee{typePrive, QByteArray("\x01\x02\x03", 3)}}});
    // The reference is read back from the pasteboard, not written by hand, so it is described the
    // same way as the later states.
    const QString depart = decrirePresse();
    Bilan bilan;

    const ContenuPressePapiers s1 = colleur->contenuAGarder();
    bilan.verifier(!PressePapiers::texteInserable(s1), u"contenu masqué jamais inséré par {presse-papiers}"_s);

    colleur->poser(u"A"_s, s1);
    // Taken after the text is put down, so that write is already counted; an equal count later
    // means that nothing has been written since.
    const qint64 c1 = presse.compteChangements();
    bilan.verifier(lire() == u"A"_s, u"texte fourni à la lecture"_s);
    co_await planificateur.attendre(apresLecture - marge);
    bilan.verifier(presse.compteChangements() == c1, u"pas encore rendu juste après la lecture"_s);
    // The two waits frame the deadline: the first stops one margin before it, and this one ends
    // one margin after it.
    co_await planificateur.attendre(2 * marge);
    bilan.verifier(decrirePresse() == depart, u"rendu après la lecture, types masqué et privé compris"_s);

    colleur->poser(u"B"_s, colleur->contenuAGarder());
    const qint64 c2 = presse.compteChangements();
    co_await planificateur.attendre(plafond - marge);
    // The change count is used instead of lire, since a read would start the short delay and the
    // ceiling would no longer be what is tested.
    bilan.verifier(presse.compteChangements() == c2, u"sans lecture, gardé jusqu'au plafond"_s);
    co_await planificateur.attendre(2 * marge);
    bilan.verifier(decrirePresse() == depart, u"sans lecture, rendu au plafond"_s);

    colleur->poser(u"C"_s, colleur->contenuAGarder());
    // The value is ignored: this read only sets the return of C going, so that D arrives while it
    // is pending.
    lire();
    // Le second collage arrive pendant que le premier attend son retour.
    const ContenuPressePapiers s4 = colleur->contenuAGarder();
    // While C is on the pasteboard, the content to keep must still be the starting one. Saving the
    // pasteboard as it stands would later give C back to the user.
    bilan.verifier(decrire(s4) == depart,
                   u"deux collages rapprochés : la sauvegarde reprise est celle de l'utilisateur"_s);
    colleur->poser(u"D"_s, s4);
    bilan.verifier(lire() == u"D"_s, u"deux collages rapprochés : second texte fourni"_s);
    co_await planificateur.attendre(apresLecture + marge);
    bilan.verifier(decrirePresse() == depart, u"deux collages rapprochés : contenu de départ rendu"_s);

    colleur->poser(u"F"_s, colleur->contenuAGarder());
    if (const std::optional<qint64> jeton = colleur->jetonEnCours())
        colleur->rendre(*jeton);
    // No wait comes before this check, so the return has to be immediate. Without a token nothing
    // is given back, F stays in place and the check fails.
    bilan.verifier(decrirePresse() == depart, u"collage abandonné : contenu de départ rendu aussitôt"_s);

    colleur->poser(u"E"_s, colleur->contenuAGarder());
    // L'utilisateur copie autre chose avant le retour.
    ecrireTexte(u"copié ensuite"_s);
    // Waits past the longest delay, so a return still planned for E would have had time to
    // overwrite the new copy.
    co_await planificateur.attendre(plafond + marge);
    bilan.verifier(lire() == u"copié ensuite"_s, u"copie de l'utilisateur entre-temps : gardée"_s);

    ecrireTexte(u"visible"_s);
    // With no paste pending, this is the ordinary content, the counterpart of the masked one
    // refused at the start.
    const ContenuPressePapiers s7 = colleur->contenuAGarder();
    bilan.verifier(PressePapiers::texteInserable(s7) == u"visible"_s,
                   u"contenu ordinaire inséré par {presse-papiers}"_s);

    ModeEssai::ecrire(u"échecs : "_s + QString::number(bilan.echecs()));
}

} // namespace corvane
