/*
 * Separates an address to the assistant from the text that follows it, and judges whether the
 * entry reads as a request. The constructor tries the agent's prefixes in order and keeps the
 * first one followed by a blank or by the end; without one, the whole trimmed entry goes to
 * estUneDemande. Prefixes are compared with case and accents folded, but the cut is made in the
 * unfolded text.
 */
#include "CorvaneCore/Assistant/AnalyseSaisie.h"

#include "CorvaneCore/Fondations/Correspondance.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <QChar>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Casse et diacritiques pliés sans langue ; la largeur reste, « @ＡＳＳＩＳＴＡＮＴ » n'est pas
// « @assistant ».
QString plierSansLargeur(QStringView texte)
{
    // Canonical decomposition splits "é" into "e" and a combining accent, which the loop can then
    // drop; it leaves full-width letters as they are.
    const QString decompose = texte.toString().normalized(QString::NormalizationForm_D);
    QString sansMarques;
    sansMarques.reserve(decompose.size());
    for (qsizetype i = 0; i < decompose.size(); ++i) {
        const QChar u = decompose[i];
        // A mark outside the basic plane takes two UTF-16 units, and its category is known only
        // once the pair is joined.
        if (u.isHighSurrogate() && i + 1 < decompose.size() && decompose[i + 1].isLowSurrogate()) {
            if (QChar::category(QChar::surrogateToUcs4(u, decompose[i + 1])) != QChar::Mark_NonSpacing) {
                sansMarques.append(u);
                sansMarques.append(decompose[i + 1]);
            }
            ++i;
        } else if (u.category() != QChar::Mark_NonSpacing) {
            sansMarques.append(u);
        }
    }
    // Recomposing restores what decomposition split without producing marks, such as Hangul
    // syllables. Prefix and entry go through the same steps, so they stay comparable.
    return sansMarques.toCaseFolded().normalized(QString::NormalizationForm_C);
}

// Longueur (en unités UTF-16) du début de `texte` qui, plié, égale `prefixePlie` en s'arrêtant
// à une frontière de caractère perçu ; rien quand le texte ne commence pas ainsi.
std::optional<qsizetype> debutCorrespondant(QStringView texte, QStringView prefixePlie,
                                            const std::vector<qsizetype> &debuts)
{
    // Folding can change lengths, so the folded text is built up one perceived character at a time
    // while the end is tracked in the original. "@Assistant bonjour" matches after ten characters
    // and gives 10.
    QString lu;
    for (std::size_t i = 0; i < debuts.size(); ++i) {
        const qsizetype fin = i + 1 < debuts.size() ? debuts[i + 1] : texte.size();
        lu += plierSansLargeur(texte.mid(debuts[i], fin - debuts[i]));
        if (lu == prefixePlie)
            return fin;
        // Leaves at the first difference, so a long entry is not folded to its end.
        if (!prefixePlie.startsWith(lu))
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

AnalyseSaisie::AnalyseSaisie(QStringView saisie, const Agent &agent)
    : texte(Texte::rogner(saisie))
{
    const QStringList prefixes = agent.prefixes();
    // Computed once for all prefixes: texte changes only just before the return, so these
    // positions stay valid for each attempt.
    const std::vector<qsizetype> debuts = Texte::debutsCaracteres(texte);
    for (const QString &prefixe : prefixes) {
        const auto fin = debutCorrespondant(texte, plierSansLargeur(prefixe), debuts);
        // « @assistants » ou « @assistant? » ne s'adressent pas à l'assistant.
        if (!fin || (*fin < texte.size() && !Texte::estBlanc(Texte::premierPoint(QStringView(texte).mid(*fin)))))
            continue;
        texte = Texte::rogner(QStringView(texte).mid(*fin));
        agentImpose = true;
        // An explicit address is a request whatever follows: "@assistant" alone leaves an empty
        // text with both flags set.
        ressembleADemande = true;
        return;
    }
    ressembleADemande = estUneDemande(texte);
}

bool AnalyseSaisie::estUneDemande(QStringView texte)
{
    if (texte.isEmpty())
        return false;
    if (texte.endsWith(u'?'))
        return true;
    // The table is written with the straight apostrophe, so the typographic one is replaced before
    // words are compared.
    QString apostrophes = texte.toString();
    apostrophes.replace(u'\u2019', u'\'');
    const QStringList mots = Correspondance::normaliser(apostrophes).split(u' ', Qt::SkipEmptyParts);
    if (mots.size() >= 5)
        return true;
    // A single word without a question mark is not a request, even when it is in the table: "aide"
    // gives false.
    if (mots.size() < 2)
        return false;
    const QSet<QString> &entrees = motsDeDemande();
    // The second lookup serves "y a-t-il", which splitting on spaces has separated into two words.
    return entrees.contains(mots[0]) || entrees.contains(mots[0] + u' ' + mots[1]);
}

const QSet<QString> &AnalyseSaisie::motsDeDemande()
{
    // An entry of more than two words would never match, since estUneDemande looks up the first
    // word and the first pair.
    static const QSet<QString> mots = {
        u"comment"_s,  u"pourquoi"_s,    u"quand"_s,     u"quel"_s,    u"quelle"_s,  u"quels"_s,     u"quelles"_s,
        u"qui"_s,      u"que"_s,         u"quoi"_s,      u"ou"_s,      u"combien"_s, u"est-ce"_s,    u"qu'est-ce"_s,
        u"peux-tu"_s,  u"pourrais-tu"_s, u"peut-on"_s,   u"dois-je"_s, u"faut-il"_s, u"y a-t-il"_s,  u"ecris"_s,
        u"redige"_s,   u"resume"_s,      u"envoie"_s,    u"prepare"_s, u"fais"_s,    u"explique"_s,  u"traduis"_s,
        u"calcule"_s,  u"donne"_s,       u"liste"_s,     u"cree"_s,    u"propose"_s, u"rappelle"_s,  u"rappelle-moi"_s,
        u"planifie"_s, u"aide"_s,        u"aide-moi"_s,  u"dis"_s,     u"dis-moi"_s, u"montre"_s,    u"corrige"_s,
        u"reponds"_s,  u"organise"_s,    u"analyse"_s,   u"compare"_s, u"ajoute"_s,  u"how"_s,       u"why"_s,
        u"when"_s,     u"what"_s,        u"which"_s,     u"who"_s,     u"where"_s,   u"can"_s,       u"could"_s,
        u"would"_s,    u"should"_s,      u"is"_s,        u"are"_s,     u"do"_s,      u"does"_s,      u"write"_s,
        u"draft"_s,    u"summarize"_s,   u"summarise"_s, u"send"_s,    u"explain"_s, u"translate"_s, u"tell"_s,
        u"create"_s,   u"help"_s,        u"give"_s,      u"remind"_s,  u"prepare"_s, u"fix"_s,       u"answer"_s,
    };
    return mots;
}

} // namespace corvane
