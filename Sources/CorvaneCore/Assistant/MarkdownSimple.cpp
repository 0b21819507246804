#include "CorvaneCore/Assistant/MarkdownSimple.h"

#include <QtNumeric>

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

bool estBarriere(QStringView ligneRognee)
{
    return ligneRognee.startsWith(u"```");
}

// Ce qui se construit : au plus un de paragraphe, citation et liste a du contenu à la fois.
class Lecteur
{
public:
    void ligne(QStringView brute)
    {
        const QStringView rognee = rognerEspacesTabs(brute);
        if (code_) {
            if (estBarriere(rognee)) {
                blocs_.append(BlocMarkdown::code(code_->join(u'\n')));
                code_.reset();
            } else {
                code_->append(brute.toString());
            }
            return;
        }
        if (estBarriere(rognee)) {
            viderTout();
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
            citation_.append(rognerEspacesTabs(rognee.sliced(1)).toString());
            return;
        }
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
        if (liste_)
            blocs_.append(BlocMarkdown::liste(liste_->debut, std::move(liste_->elements)));
        liste_.reset();
    }

    void viderTout()
    {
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
    if (dieses == 0 || dieses > 6 || dieses >= ligne.size() || ligne[dieses] != u' ')
        return std::nullopt;
    return std::pair(static_cast<int>(dieses), rognerEspacesTabs(ligne.sliced(dieses)).toString());
}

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
    if (chiffres == 0 || chiffres + 1 >= ligne.size())
        return std::nullopt;
    const QChar apres = ligne[chiffres];
    if ((apres != u'.' && apres != u')') || ligne[chiffres + 1] != u' ')
        return std::nullopt;
    // Sans exception : une suite trop longue pour 64 bits n'est pas un numéro.
    std::string ascii;
    ascii.reserve(static_cast<size_t>(chiffres));
    for (qsizetype i = 0; i < chiffres; ++i)
        ascii.push_back(static_cast<char>(ligne[i].unicode()));
    qint64 numero = 0;
    const auto [fin, erreur] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), numero);
    if (erreur != std::errc() || fin != ascii.data() + ascii.size())
        return std::nullopt;
    return std::pair(numero, rognerEspacesTabs(ligne.sliced(chiffres + 1)).toString());
}

std::optional<qint64> numeroElement(std::optional<qint64> debut, qsizetype position)
{
    qint64 numero = 0;
    if (!debut || qAddOverflow<qint64>(*debut, position, &numero))
        return std::nullopt;
    return numero;
}

} // namespace corvane::MarkdownSimple
