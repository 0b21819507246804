/*
 * Reads a small subset of Markdown in two independent stages. blocs feeds lines one by one to
 * Lecteur, which gathers paragraphs, quotes, lists and code and emits a block whenever another
 * kind of line interrupts it. enLigne takes the text of a block and has LecteurEnLigne build a
 * flat list of elements, pair the delimiters, then replay the style marks to obtain segments.
 * Malformed markup is not an error in either stage: it falls back to plain text. Link targets pass
 * through lienSuivable, which decides which ones become links.
 */
#include "CorvaneCore/Assistant/MarkdownSimple.h"

#include "CorvaneCore/Fondations/Adresse.h"

#include <QSet>
#include <QtNumeric>

#include <algorithm>
#include <vector>

#include <charconv>
#include <string>

using namespace Qt::StringLiterals;

namespace corvane::MarkdownSimple {

namespace {

bool estEspaceOuTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView rognerEspacesTabs(QStringView texte)
{
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && estEspaceOuTab(texte[debut]))
        ++debut;
    while (fin > debut && estEspaceOuTab(texte[fin - 1]))
        --fin;
    return texte.sliced(debut, fin - debut);
}

// Whatever follows the three backticks is ignored: "```cpp" opens a code block, and the same line
// would close one.
bool estBarriere(QStringView ligneRognee)
{
    return ligneRognee.startsWith(u"```");
}

// Ce qui se construit : au plus un de paragraphe, citation et liste a du contenu à la fois.
class Lecteur
{
public:
    // The order of the tests decides the kind of line. An open code block comes first, so nothing
    // inside it is interpreted, and a line that fits no other kind joins the paragraph.
    void ligne(QStringView brute)
    {
        const QStringView rognee = rognerEspacesTabs(brute);
        if (code_) {
            if (estBarriere(rognee)) {
                blocs_.append(BlocMarkdown::code(code_->join(u'\n')));
                code_.reset();
            } else {
                // The untrimmed line is stored, since indentation matters in code.
                code_->append(brute.toString());
            }
            return;
        }
        if (estBarriere(rognee)) {
            viderTout();
            // An engaged but empty list marks an open block, so two fences in a row still give an
            // empty code block.
            code_.emplace();
            return;
        }
        if (rognee.isEmpty()) {
            viderTout();
            return;
        }
        if (auto t = titre(rognee)) {
            viderTout();
            blocs_.append(BlocMarkdown::titre(t->first, std::move(t->second)));
            return;
        }
        // Must precede the bullet test: "- - -" is a separator, yet it would also pass as an item
        // whose text is "- -".
        if (estSeparateur(rognee)) {
            viderTout();
            blocs_.append(BlocMarkdown::separateur());
            return;
        }
        if (auto element = elementAPuce(rognee)) {
            ajouterElement(std::nullopt, std::move(*element));
            return;
        }
        if (auto element = elementNumerote(rognee)) {
            ajouterElement(element->first, std::move(element->second));
            return;
        }
        if (rognee.startsWith(u'>')) {
            viderParagraphe();
            viderListe();
            // One ">" is removed, so ">> a" leaves "> a" in the text. Consecutive quoted lines
            // gather in the same block.
            citation_.append(rognerEspacesTabs(rognee.sliced(1)).toString());
            return;
        }
        // An ordinary line ends a quote or a list; it is not attached to the last item.
        viderCitation();
        viderListe();
        paragraphe_.append(rognee.toString());
    }

    QList<BlocMarkdown> terminer()
    {
        // Une barrière jamais refermée garde tout ce qui la suit.
        if (code_)
            blocs_.append(BlocMarkdown::code(code_->join(u'\n')));
        code_.reset();
        viderTout();
        // Gives the list away, so a reader serves for a single text.
        return std::move(blocs_);
    }

private:
    struct Liste
    {
        std::optional<qint64> debut;
        bool numerotee = false;
        QStringList elements;
    };

    void ajouterElement(std::optional<qint64> numero, QString texte)
    {
        viderParagraphe();
        viderCitation();
        const bool numerotee = numero.has_value();
        // Going from bullets to numbers, or back, starts a new list.
        if (liste_ && liste_->numerotee != numerotee)
            viderListe();
        // Seul le numéro du premier élément compte.
        if (!liste_)
            liste_ = Liste{numero, numerotee, {}};
        liste_->elements.append(std::move(texte));
    }

    void viderParagraphe()
    {
        if (!paragraphe_.isEmpty())
            blocs_.append(BlocMarkdown::paragraphe(paragraphe_.join(u'\n')));
        paragraphe_.clear();
    }

    void viderCitation()
    {
        if (!citation_.isEmpty())
            blocs_.append(BlocMarkdown::citation(citation_.join(u'\n')));
        citation_.clear();
    }

    void viderListe()
    {
        // For a bulleted list debut is empty, which is how readers of the block tell it from a
        // numbered one.
        if (liste_)
            blocs_.append(BlocMarkdown::liste(liste_->debut, std::move(liste_->elements)));
        liste_.reset();
    }

    void viderTout()
    {
        // The order of these three calls has no effect on the result, since at most one of them
        // has something to emit.
        viderParagraphe();
        viderCitation();
        viderListe();
    }

    QList<BlocMarkdown> blocs_;
    QStringList paragraphe_;
    QStringList citation_;
    std::optional<Liste> liste_;
    std::optional<QStringList> code_;
};

} // namespace

QList<BlocMarkdown> blocs(QStringView texte)
{
    Lecteur lecteur;
    qsizetype debut = 0;
    for (;;) {
        const qsizetype fin = texte.indexOf(u'\n', debut);
        // A negative fin means the last line, which runs to the end of the text. Empty text gives
        // one empty line, hence no block.
        QStringView ligne = texte.sliced(debut, (fin < 0 ? texte.size() : fin) - debut);
        // « \r\n » vaut « \n » ; un « \r » seul n'est pas une fin de ligne.
        if (fin >= 0 && ligne.endsWith(u'\r'))
            ligne.chop(1);
        lecteur.ligne(ligne);
        if (fin < 0)
            break;
        debut = fin + 1;
    }
    return lecteur.terminer();
}

std::optional<std::pair<int, QString>> titre(QStringView ligne)
{
    qsizetype dieses = 0;
    while (dieses < ligne.size() && ligne[dieses] == u'#')
        ++dieses;
    // Between one and six signs, then a space: "## Plan" gives level 2 and "Plan", while "#Plan"
    // and seven signs give nothing. The size test comes before the indexed read.
    if (dieses == 0 || dieses > 6 || dieses >= ligne.size() || ligne[dieses] != u' ')
        return std::nullopt;
    return std::pair(static_cast<int>(dieses), rognerEspacesTabs(ligne.sliced(dieses)).toString());
}

// Needs at least three identical signs, with spaces allowed between them: "***" and "- - -"
// qualify, "--" and "-*-" do not.
bool estSeparateur(QStringView ligne)
{
    QChar premier;
    qsizetype nombre = 0;
    for (const QChar c : ligne) {
        if (c == u' ')
            continue;
        if (nombre == 0) {
            if (c != u'-' && c != u'*' && c != u'_')
                return false;
            premier = c;
        } else if (c != premier) {
            return false;
        }
        ++nombre;
    }
    return nombre >= 3;
}

std::optional<QString> elementAPuce(QStringView ligne)
{
    // The marker needs a space right after it, so "*mot*" and "-5" are left to the other readings.
    if (ligne.size() < 2 || ligne[1] != u' ')
        return std::nullopt;
    const QChar marque = ligne[0];
    if (marque != u'-' && marque != u'*' && marque != u'+' && marque != u'\u2022')
        return std::nullopt;
    return rognerEspacesTabs(ligne.sliced(1)).toString();
}

std::optional<std::pair<qint64, QString>> elementNumerote(QStringView ligne)
{
    qsizetype chiffres = 0;
    while (chiffres < ligne.size() && ligne[chiffres] >= u'0' && ligne[chiffres] <= u'9')
        ++chiffres;
    // Requires at least two characters after the digits, which makes both indexed reads below
    // valid.
    if (chiffres == 0 || chiffres + 1 >= ligne.size())
        return std::nullopt;
    const QChar apres = ligne[chiffres];
    if ((apres != u'.' && apres != u')') || ligne[chiffres + 1] != u' ')
        return std::nullopt;
    // Sans exception : une suite trop longue pour 64 bits n'est pas un numéro.
    std::string ascii;
    ascii.reserve(static_cast<size_t>(chiffres));
    // The loop above accepted only the digits 0 to 9, so narrowing to char loses nothing.
    for (qsizetype i = 0; i < chiffres; ++i)
        ascii.push_back(static_cast<char>(ligne[i].unicode()));
    qint64 numero = 0;
    const auto [fin, erreur] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), numero);
    // 9223372036854775808 is one past the largest 64-bit value: from_chars reports it out of range
    // and the line becomes ordinary text.
    if (erreur != std::errc() || fin != ascii.data() + ascii.size())
        return std::nullopt;
    // For "12) ok", chiffres is 2; slicing at 3 leaves " ok", trimmed to "ok".
    return std::pair(numero, rognerEspacesTabs(ligne.sliced(chiffres + 1)).toString());
}

std::optional<qint64> numeroElement(std::optional<qint64> debut, qsizetype position)
{
    qint64 numero = 0;
    // A start of 3 and position 2 give 5; a sum beyond 64 bits gives nothing instead of wrapping
    // round.
    if (!debut || qAddOverflow<qint64>(*debut, position, &numero))
        return std::nullopt;
    return numero;
}

namespace {

// La lecture en ligne suit celle de CommonMark, en plus court : une liste plate d'éléments (texte, code,
// suites de délimiteurs, crochets), puis les délimiteurs appariés de gauche à droite. Chaque appariement pose
// des marques de début et de fin de style qui, relues dans l'ordre, donnent les segments.
enum class Style
{
    gras,
    italique,
    barre,
    lien,
};

// One end of a styled range. lien is filled on the opening mark of a link; the closing mark leaves
// it empty.
struct Marque
{
    Style style;
    bool debut = true;
    QString lien;
};

// A piece of the line in reading order. Delimiters and brackets start with their own kind and
// become text once they are paired or can no longer serve.
struct Element
{
    enum class Genre
    {
        texte,
        code,
        delimiteurs,
        crochet,
    };
    Genre genre = Genre::texte;
    QString texte;
    // Délimiteurs : le caractère, combien il en reste, combien au départ, et ce qu'ils peuvent faire.
    QChar caractere;
    qsizetype reste = 0;
    // Never reduced by pairing, unlike reste: the multiple-of-three rule is judged on the original
    // run length.
    qsizetype depart = 0;
    bool ouvre = false;
    bool ferme = false;
    // Crochet : « ![ » d'une image, et s'il peut encore ouvrir un lien.
    bool image = false;
    bool actif = true;
    // Marques posées avant et après le texte de l'élément.
    QList<Marque> avant;
    // Because styles start after an opening run and end before a closing one, unpaired characters
    // left in either run stay outside the style.
    QList<Marque> apres;
};

bool estPonctuationAscii(QChar c)
{
    // The four ASCII punctuation ranges of CommonMark, which are also the characters a backslash
    // can escape.
    const char16_t u = c.unicode();
    return (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) || (u >= 0x7B && u <= 0x7E);
}

bool estPonctuation(QChar c)
{
    return estPonctuationAscii(c) || c.isPunct() || c.isSymbol();
}

// Le début et la fin du texte comptent comme une espace.
bool blancA(QStringView texte, qsizetype i)
{
    return i < 0 || i >= texte.size() || texte[i].isSpace();
}

bool ponctuationA(QStringView texte, qsizetype i)
{
    return i >= 0 && i < texte.size() && estPonctuation(texte[i]);
}

class LecteurEnLigne
{
public:
    // Keeps a view, not a copy: the text must outlive the reader.
    explicit LecteurEnLigne(QStringView texte)
        : t_(texte)
    {}

    QList<SegmentMarkdown> lire()
    {
        qsizetype i = 0;
        while (i < t_.size()) {
            const QChar c = t_[i];
            // The escaped character goes straight in as text, so "\*" never becomes a delimiter.
            // Before a letter, the backslash itself is kept.
            if (c == u'\\' && i + 1 < t_.size() && estPonctuationAscii(t_[i + 1])) {
                ajouterTexte(t_.sliced(i + 1, 1));
                i += 2;
            } else if (c == u'`') {
                i = lireCode(i);
            } else if (c == u'<') {
                i = lireAdresse(i);
            } else if (c == u'*' || c == u'_' || c == u'~') {
                i = lireDelimiteurs(i);
            } else if (c == u'[' || (c == u'!' && i + 1 < t_.size() && t_[i + 1] == u'[')) {
                Element e;
                e.genre = Element::Genre::crochet;
                e.image = c == u'!';
                e.texte = e.image ? u"!["_s : u"["_s;
                i += e.image ? 2 : 1;
                elements_.push_back(std::move(e));
            } else if (c == u']') {
                i = fermerCrochet(i);
            } else {
                // Starting one further on guarantees progress, even on a special character that no
                // branch took, such as a "!" without a bracket.
                qsizetype fin = i + 1;
                while (fin < t_.size() && !estSpecial(t_[fin]))
                    ++fin;
                ajouterTexte(t_.sliced(i, fin - i));
                i = fin;
            }
        }
        // Closed links have already paired their own contents; this pass handles what remains. A
        // bracket never closed keeps its text and is shown as typed.
        apparier(0);
        return segments();
    }

private:
    static bool estSpecial(QChar c)
    {
        // Must cover each character that lire tests for, otherwise a run of plain text would
        // swallow it.
        return c == u'\\' || c == u'`' || c == u'<' || c == u'*' || c == u'_' || c == u'~' || c == u'[' || c == u'!' ||
               c == u']';
    }

    void ajouterTexte(QStringView texte)
    {
        // Text is not merged into an element that carries marks, because it would then slip inside
        // or outside that style.
        if (!elements_.empty() && elements_.back().genre == Element::Genre::texte && elements_.back().avant.isEmpty() &&
            elements_.back().apres.isEmpty()) {
            elements_.back().texte += texte;
            return;
        }
        Element e;
        e.texte = texte.toString();
        elements_.push_back(std::move(e));
    }

    qsizetype longueurSuite(qsizetype i, QChar c) const
    {
        qsizetype fin = i;
        while (fin < t_.size() && t_[fin] == c)
            ++fin;
        return fin - i;
    }

    // Une suite de n accents graves ouvre un code que ferme la prochaine suite d'exactement n.
    qsizetype lireCode(qsizetype i)
    {
        const qsizetype n = longueurSuite(i, u'`');
        // A length that failed once cannot succeed further right, so its scan is skipped. This
        // keeps many unmatched runs from rereading the text each time.
        qsizetype j = echecsCode_.contains(n) ? t_.size() : i + n;
        while (j < t_.size()) {
            if (t_[j] != u'`') {
                ++j;
                continue;
            }
            const qsizetype m = longueurSuite(j, u'`');
            if (m == n) {
                // The double-backtick form "`` `a` ``" has " `a` " inside and gives "`a`"; content
                // made only of spaces is left whole.
                QStringView dedans = t_.sliced(i + n, j - i - n);
                // Une espace de part et d'autre sépare les accents d'un code qui en commence ou finit un.
                if (dedans.size() >= 2 && dedans.front() == u' ' && dedans.back() == u' ' &&
                    !dedans.trimmed().isEmpty())
                    dedans = dedans.sliced(1, dedans.size() - 2);
                Element e;
                e.genre = Element::Genre::code;
                e.texte = dedans.toString();
                elements_.push_back(std::move(e));
                return j + m;
            }
            // Skips a run of another length as a whole, so that part of a longer run cannot close
            // the code.
            j += m;
        }
        // Aucune suite de cette longueur plus loin : inutile de la chercher encore.
        echecsCode_.insert(n);
        // Only the opening run becomes text; what follows it is still read for markup.
        ajouterTexte(t_.sliced(i, n));
        return i + n;
    }

    // « <schéma:…> » ou « <nom@domaine> ».
    qsizetype lireAdresse(qsizetype i)
    {
        // Remembers the next ">" between calls and searches again only once it has been passed.
        // The starting value -2 triggers the first search; -1 stops further ones.
        if (chevron_ != -1 && chevron_ <= i)
            chevron_ = t_.indexOf(u'>', i + 1);
        const qsizetype fin = chevron_;
        // Rules out both "<>" and a missing ">", whose position is -1.
        if (fin > i + 1) {
            const QStringView dedans = t_.sliced(i + 1, fin - i - 1);
            const bool sansBlanc =
                std::none_of(dedans.begin(), dedans.end(), [](QChar c) { return c.isSpace() || c == u'<'; });
            std::optional<QString> destination;
            if (sansBlanc && aUnSchema(dedans))
                destination = dedans.toString();
            else if (sansBlanc && estCourriel(dedans))
                destination = u"mailto:"_s + dedans.toString();
            if (destination) {
                Element e;
                e.texte = dedans.toString();
                // An address that cannot be followed still loses its angle brackets but is shown
                // without a link.
                if (const auto lien = lienSuivable(*destination)) {
                    e.avant.append({Style::lien, true, *lien});
                    e.apres.append({Style::lien, false, {}});
                }
                elements_.push_back(std::move(e));
                return fin + 1;
            }
        }
        ajouterTexte(t_.sliced(i, 1));
        return i + 1;
    }

    static bool aUnSchema(QStringView texte)
    {
        const qsizetype deuxPoints = texte.indexOf(u':');
        // The lower bound of 2 also guarantees that front() has a character to read.
        if (deuxPoints < 2 || deuxPoints > 32 || !texte.front().isLetter() || texte.front().unicode() > 0x7F)
            return false;
        for (qsizetype k = 1; k < deuxPoints; ++k) {
            const QChar c = texte[k];
            const bool permis = (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == u'+' || c == u'.' || c == u'-';
            if (!permis)
                return false;
        }
        return true;
    }

    static bool estCourriel(QStringView texte)
    {
        const qsizetype arobase = texte.indexOf(u'@');
        return arobase > 0 && arobase == texte.lastIndexOf(u'@') && texte.indexOf(u'.', arobase) > arobase + 1 &&
               !texte.endsWith(u'.');
    }

    qsizetype lireDelimiteurs(qsizetype i)
    {
        const QChar c = t_[i];
        const qsizetype n = longueurSuite(i, c);
        const bool blancAvant = blancA(t_, i - 1);
        const bool blancApres = blancA(t_, i + n);
        const bool ponctAvant = ponctuationA(t_, i - 1);
        const bool ponctApres = ponctuationA(t_, i + n);
        // A run can open when it leans on the text to its right and close when it leans on the
        // text to its left; the star in "a * b" does neither.
        const bool gauche = !blancApres && (!ponctApres || blancAvant || ponctAvant);
        const bool droite = !blancAvant && (!ponctAvant || blancApres || ponctApres);
        Element e;
        e.genre = Element::Genre::delimiteurs;
        e.caractere = c;
        e.reste = n;
        e.depart = n;
        if (c == u'_') {
            // Underscores inside a word stay literal: in "mon_nom" the run leans both ways with no
            // punctuation around it, so it neither opens nor closes. A star in the same place
            // could do both.
            e.ouvre = gauche && (!droite || ponctAvant);
            e.ferme = droite && (!gauche || ponctApres);
        } else {
            e.ouvre = gauche;
            e.ferme = droite;
        }
        // Le barré ne se fait qu'avec un ou deux tildes.
        if (c == u'~' && n > 2)
            e.ouvre = e.ferme = false;
        elements_.push_back(std::move(e));
        return i + n;
    }

    // « ](destination "titre") » après un crochet ouvrant fait un lien ; sinon le crochet reste du texte.
    qsizetype fermerCrochet(qsizetype i)
    {
        // Finds the nearest bracket still open. Each one tried becomes text, so a later "]" looks
        // further left.
        qsizetype ouvrant = qsizetype(elements_.size()) - 1;
        while (ouvrant >= 0 && elements_[size_t(ouvrant)].genre != Element::Genre::crochet)
            --ouvrant;
        if (ouvrant < 0 || !elements_[size_t(ouvrant)].actif) {
            if (ouvrant >= 0)
                elements_[size_t(ouvrant)].genre = Element::Genre::texte;
            ajouterTexte(u"]");
            return i + 1;
        }
        // Read before the list of elements is touched, so a failure only turns the two brackets
        // into text.
        const auto destination = lireDestination(i + 1);
        Element &o = elements_[size_t(ouvrant)];
        if (!destination) {
            o.genre = Element::Genre::texte;
            ajouterTexte(u"]");
            return i + 1;
        }
        const bool image = o.image;
        o.genre = Element::Genre::texte;
        // The emptied element stays in place to carry the opening mark of the link.
        o.texte.clear();
        // Pairs the contents first, so that a delimiter inside the brackets cannot match one
        // outside: in "*[a*](u)" both stars remain text.
        apparier(ouvrant + 1);
        Element fin;
        // An image keeps only its description as text. A target that cannot be followed likewise
        // leaves the label without a link.
        const auto lien = image ? std::nullopt : lienSuivable(destination->first);
        if (lien) {
            elements_[size_t(ouvrant)].apres.append({Style::lien, true, *lien});
            fin.avant.append({Style::lien, false, {}});
        }
        // Appending may reallocate the vector, so the reference o must not be used from here on.
        elements_.push_back(std::move(fin));
        // Pas de lien dans un lien : les crochets ouvrants plus anciens ne peuvent plus en faire.
        if (!image) {
            // In "[a [b](u) c](v)" the outer pair stays text. Image brackets are spared, since an
            // image description may contain a link.
            for (qsizetype k = 0; k < ouvrant; ++k) {
                if (elements_[size_t(k)].genre == Element::Genre::crochet && !elements_[size_t(k)].image)
                    elements_[size_t(k)].actif = false;
            }
        }
        return destination->second;
    }

    // La destination et la position qui suit la parenthèse fermante.
    std::optional<std::pair<QString, qsizetype>> lireDestination(qsizetype i) const
    {
        if (i >= t_.size() || t_[i] != u'(')
            return std::nullopt;
        // Une destination plus longue n'est pas un lien : chaque crochet fermant ne lit qu'une fenêtre bornée.
        const QStringView t = t_.first(std::min(t_.size(), i + longueurLienMax));
        qsizetype j = sauterBlancs(t, i + 1);
        QString destination;
        if (j < t.size() && t[j] == u'<') {
            const qsizetype fin = t.indexOf(u'>', j + 1);
            // The angle-bracket form may contain spaces but not a line break.
            if (fin < 0 || t.sliced(j + 1, fin - j - 1).contains(u'\n'))
                return std::nullopt;
            destination = t.sliced(j + 1, fin - j - 1).toString();
            j = fin + 1;
        } else {
            // Balanced parentheses belong to the destination: "(a(b)c)" gives "a(b)c". A closing
            // one met at depth 0 ends it, and the decrement then leaves -1, which the test after
            // the loop accepts.
            int profondeur = 0;
            const qsizetype debut = j;
            while (j < t.size() && !t[j].isSpace()) {
                if (t[j] == u'\\' && j + 1 < t.size() && estPonctuationAscii(t[j + 1])) {
                    // Steps over an escaped character, so "\)" does not end the destination;
                    // sansEchappements removes the backslash afterwards.
                    j += 2;
                    continue;
                }
                if (t[j] == u'(')
                    ++profondeur;
                else if (t[j] == u')' && profondeur-- == 0)
                    break;
                ++j;
            }
            if (profondeur > 0)
                return std::nullopt;
            destination = sansEchappements(t.sliced(debut, j - debut));
        }
        j = sauterBlancs(t, j);
        // The title is passed over and not returned; it only has to be closed by its matching
        // sign.
        if (j < t.size() && (t[j] == u'"' || t[j] == u'\'' || t[j] == u'(')) {
            const QChar fermant = t[j] == u'(' ? QChar(u')') : t[j];
            const qsizetype fin = t.indexOf(fermant, j + 1);
            if (fin < 0)
                return std::nullopt;
            j = sauterBlancs(t, fin + 1);
        }
        // Also rejects a link cut off by the end of the window.
        if (j >= t.size() || t[j] != u')')
            return std::nullopt;
        return std::pair(destination, j + 1);
    }

    static qsizetype sauterBlancs(QStringView t, qsizetype j)
    {
        while (j < t.size() && t[j].isSpace())
            ++j;
        return j;
    }

    static QString sansEchappements(QStringView texte)
    {
        QString sortie;
        for (qsizetype k = 0; k < texte.size(); ++k) {
            if (texte[k] == u'\\' && k + 1 < texte.size() && estPonctuationAscii(texte[k + 1]))
                ++k;
            sortie += texte[k];
        }
        return sortie;
    }

    static int indiceCaractere(QChar c) { return c == u'*' ? 0 : c == u'_' ? 1 : 2; }

    // Les délimiteurs à partir de `bas`, appariés de gauche à droite ; le plancher de recherche par sorte de
    // fermant garde la passe linéaire.
    void apparier(qsizetype bas)
    {
        // The search floors are split by character, by whether the closer can also open, and by
        // original length modulo 3, the properties on which compatibles depends. One failure
        // therefore holds for the later closers of the same class.
        qsizetype planchers[3][2][3];
        for (auto &a : planchers)
            for (auto &b : a)
                for (auto &p : b)
                    p = bas;
        for (qsizetype f = bas; f < qsizetype(elements_.size()); ++f) {
            Element *fermant = &elements_[size_t(f)];
            if (fermant->genre != Element::Genre::delimiteurs || !fermant->ferme)
                continue;
            // One closer can serve several times: in "***a***" the first turn takes two signs for
            // bold, the second takes one for italic.
            while (fermant->reste > 0) {
                qsizetype &plancher =
                    planchers[indiceCaractere(fermant->caractere)][fermant->ouvre ? 1 : 0][fermant->depart % 3];
                // Walks backwards, so the nearest compatible opener wins.
                qsizetype o = f - 1;
                for (; o >= plancher; --o) {
                    const Element &e = elements_[size_t(o)];
                    if (e.genre == Element::Genre::delimiteurs && e.ouvre && e.reste > 0 &&
                        e.caractere == fermant->caractere && compatibles(e, *fermant))
                        break;
                }
                if (o < plancher) {
                    // Nothing before f suits this class, so its next closer searches no further
                    // back. The run at f stays within reach because it may itself open.
                    plancher = f;
                    break;
                }
                Element &ouvrant = elements_[size_t(o)];
                Style style;
                qsizetype pris;
                if (fermant->caractere == u'~') {
                    style = Style::barre;
                    // compatibles has required equal lengths, so the whole run is used on both
                    // sides.
                    pris = ouvrant.reste;
                } else {
                    pris = ouvrant.reste >= 2 && fermant->reste >= 2 ? 2 : 1;
                    style = pris == 2 ? Style::gras : Style::italique;
                }
                ouvrant.reste -= pris;
                fermant->reste -= pris;
                // Les appariements suivants entourent les précédents.
                ouvrant.apres.prepend({style, true, {}});
                fermant->avant.append({style, false, {}});
                // Disables the runs in between so that styles never cross: in "*a _b* c_" the
                // underscores stay text.
                for (qsizetype k = o + 1; k < f; ++k) {
                    if (elements_[size_t(k)].genre == Element::Genre::delimiteurs)
                        elements_[size_t(k)].ouvre = elements_[size_t(k)].ferme = false;
                }
            }
        }
        // Ce qui reste des délimiteurs est du texte ; ils ne servent plus.
        for (qsizetype k = bas; k < qsizetype(elements_.size()); ++k) {
            Element &e = elements_[size_t(k)];
            if (e.genre == Element::Genre::delimiteurs) {
                e.genre = Element::Genre::texte;
                // A fully used run becomes an empty string, but its element remains because it
                // carries the marks.
                e.texte = QString(e.reste, e.caractere);
            }
        }
    }

    // La règle des multiples de trois de CommonMark, et le barré qui veut des suites de même longueur.
    static bool compatibles(const Element &ouvrant, const Element &fermant)
    {
        // A "~~" does not close a "~", nor the other way round.
        if (fermant.caractere == u'~')
            return ouvrant.reste == fermant.reste;
        // In "*a**b*" the middle run can open and close, and 1 + 2 is a multiple of 3, so it pairs
        // with neither star; the outer stars make "a**b" italic.
        if ((ouvrant.ferme || fermant.ouvre) && (ouvrant.depart + fermant.depart) % 3 == 0)
            return ouvrant.depart % 3 == 0 && fermant.depart % 3 == 0;
        return true;
    }

    QList<SegmentMarkdown> segments() const
    {
        QList<SegmentMarkdown> sortie;
        // Counters rather than flags, because a style can nest in itself: in "*a *b* c*" the end
        // of the inner range must not switch italics off for "c".
        int gras = 0, italique = 0, barre = 0;
        QList<QString> liens;
        const auto appliquer = [&](const QList<Marque> &marques) {
            for (const Marque &m : marques) {
                const int pas = m.debut ? 1 : -1;
                switch (m.style) {
                case Style::gras:
                    gras += pas;
                    break;
                case Style::italique:
                    italique += pas;
                    break;
                case Style::barre:
                    barre += pas;
                    break;
                case Style::lien:
                    if (m.debut)
                        liens.append(m.lien);
                    else if (!liens.isEmpty())
                        liens.removeLast();
                    break;
                }
            }
        };
        for (const Element &e : elements_) {
            appliquer(e.avant);
            // Elements without text give no segment, yet their marks are still applied before and
            // after.
            if (!e.texte.isEmpty()) {
                SegmentMarkdown s;
                s.texte = e.texte;
                s.gras = gras > 0;
                s.italique = italique > 0;
                s.barre = barre > 0;
                s.code = e.genre == Element::Genre::code;
                if (!liens.isEmpty())
                    s.lien = liens.last();
                // Joins neighbours of identical style, so that "a[b", read as three elements,
                // comes out as one segment.
                if (!sortie.isEmpty()) {
                    SegmentMarkdown &dernier = sortie.last();
                    if (dernier.gras == s.gras && dernier.italique == s.italique && dernier.barre == s.barre &&
                        dernier.code == s.code && dernier.lien == s.lien) {
                        dernier.texte += s.texte;
                        continue;
                    }
                }
                sortie.append(std::move(s));
            }
            appliquer(e.apres);
        }
        return sortie;
    }

    static constexpr qsizetype longueurLienMax = 4096;

    QStringView t_;
    std::vector<Element> elements_;
    // La position du prochain « > », -1 quand il n'y en a plus.
    qsizetype chevron_ = -2;
    // Lengths of backtick runs known to have no closing run in the rest of the text.
    QSet<qsizetype> echecsCode_;
};

} // namespace

QList<SegmentMarkdown> enLigne(QStringView texte)
{
    return LecteurEnLigne(texte).lire();
}

// Decides what may become a link: mailto, or http and https with a non-empty host. Other schemes
// and relative paths give nothing, and the callers then show the text alone.
std::optional<QString> lienSuivable(QStringView destination)
{
    const auto adresse = Adresse::analyser(destination.trimmed());
    if (!adresse || !adresse->schema())
        return std::nullopt;
    const QString schema = adresse->schema()->toLower();
    // The scheme is compared in lower case, but the destination is returned as written, apart from
    // the surrounding blanks.
    if (schema == u"mailto")
        return destination.trimmed().toString();
    if ((schema == u"http" || schema == u"https") && adresse->hote() && !adresse->hote()->isEmpty())
        return destination.trimmed().toString();
    return std::nullopt;
}

} // namespace corvane::MarkdownSimple
