#include "CorvaneCore/Assistant/MarkdownSimple.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;
using namespace corvane;
using B = BlocMarkdown;

namespace {

struct Cas
{
    const char *nom;
    QString texte;
    QList<BlocMarkdown> attendus;
};

} // namespace

TEST(MarkdownSimple, blocsDUneReponse)
{
    const Cas cas[] = {
        {"texte vide", u""_s, {}},
        {"lignes blanches seules", u"\n  \n\t\n"_s, {}},
        {"deux paragraphes", u"un\n deux \n\ntrois"_s, {B::paragraphe(u"un\ndeux"_s), B::paragraphe(u"trois"_s)}},
        {"titre suivi d'une ligne", u"## Titre ##\nsuite"_s, {B::titre(2, u"Titre ##"_s), B::paragraphe(u"suite"_s)}},
        {"sept dièses", u"####### mot"_s, {B::paragraphe(u"####### mot"_s)}},
        {"dièse collé ou seul", u"#mot\n###"_s, {B::paragraphe(u"#mot\n###"_s)}},
        {"puces puis numéros",
         u"- a\n* b\n1. c\n2) d"_s,
         {B::liste(std::nullopt, {u"a"_s, u"b"_s}), B::liste(1, {u"c"_s, u"d"_s})}},
        {"seul le premier numéro compte", u"3. a\n7. b\n8. c"_s, {B::liste(3, {u"a"_s, u"b"_s, u"c"_s})}},
        {"une ligne ordinaire clôt la liste",
         u"- a\nsuite"_s,
         {B::liste(std::nullopt, {u"a"_s}), B::paragraphe(u"suite"_s)}},
        {"puces de toutes sortes", u"+ a\n\u2022 b"_s, {B::liste(std::nullopt, {u"a"_s, u"b"_s})}},
        {"astérisques espacées", u"* * *"_s, {B::separateur()}},
        {"pas de titre souligné", u"texte\n---"_s, {B::paragraphe(u"texte"_s), B::separateur()}},
        {"code qui garde ses espaces",
         u"avant\n```cpp\n  retrait\n\tx\n```\napres"_s,
         {B::paragraphe(u"avant"_s), B::code(u"  retrait\n\tx"_s), B::paragraphe(u"apres"_s)}},
        {"barrière jamais refermée", u"```\nune ligne\n# pas un titre"_s, {B::code(u"une ligne\n# pas un titre"_s)}},
        {"code vide", u"```\n```"_s, {B::code(u""_s)}},
        {"citations", u"> un\n>deux\n\n> trois"_s, {B::citation(u"un\ndeux"_s), B::citation(u"trois"_s)}},
        {"citation puis paragraphe puis liste",
         u"> c\np\n- l\n> c2"_s,
         {B::citation(u"c"_s), B::paragraphe(u"p"_s), B::liste(std::nullopt, {u"l"_s}), B::citation(u"c2"_s)}},
        {"retour chariot et saut de ligne", u"un\r\ndeux"_s, {B::paragraphe(u"un\ndeux"_s)}},
        {"retour chariot seul", u"un\rdeux"_s, {B::paragraphe(u"un\rdeux"_s)}},
        {"numéro suivi d'une parenthèse", u"12) douze"_s, {B::liste(12, {u"douze"_s})}},
        {"numéro trop grand", u"9223372036854775808. x"_s, {B::paragraphe(u"9223372036854775808. x"_s)}},
        {"plus grand numéro", u"9223372036854775807. x"_s, {B::liste(std::numeric_limits<qint64>::max(), {u"x"_s})}},
        {"zéros de tête", u"0000000000000000000000001. x"_s, {B::liste(1, {u"x"_s})}},
        {"titre puis séparateur puis titre",
         u"# Un\n___\n###### Six"_s,
         {B::titre(1, u"Un"_s), B::separateur(), B::titre(6, u"Six"_s)}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(MarkdownSimple::blocs(c.texte), c.attendus) << c.nom;
}

TEST(MarkdownSimple, essaisDeLigne)
{
    EXPECT_EQ(MarkdownSimple::titre(u"# Titre"), std::pair(1, u"Titre"_s));
    EXPECT_EQ(MarkdownSimple::titre(u"###   x \t"), std::pair(3, u"x"_s));
    for (const QString &ligne : {u"#Titre"_s, u"#"_s, u"######"_s, u"####### x"_s, u"#\tx"_s, u"x # y"_s})
        EXPECT_FALSE(MarkdownSimple::titre(ligne)) << ligne.toStdString();

    for (const QString &ligne : {u"---"_s, u"***"_s, u"___"_s, u"- - -"_s, u"----------"_s})
        EXPECT_TRUE(MarkdownSimple::estSeparateur(ligne)) << ligne.toStdString();
    for (const QString &ligne : {u"--"_s, u"-*-"_s, u"\u2014\u2014\u2014"_s, u"-\t-\t-"_s, u"--- x"_s, u""_s})
        EXPECT_FALSE(MarkdownSimple::estSeparateur(ligne)) << ligne.toStdString();

    EXPECT_EQ(MarkdownSimple::elementAPuce(u"-   x  "), u"x"_s);
    EXPECT_EQ(MarkdownSimple::elementAPuce(u"- "), u""_s);
    for (const QString &ligne : {u"-x"_s, u"-"_s, u"x y"_s, u"\u2013 x"_s})
        EXPECT_FALSE(MarkdownSimple::elementAPuce(ligne)) << ligne.toStdString();

    EXPECT_EQ(MarkdownSimple::elementNumerote(u"42. x"), std::pair(qint64(42), u"x"_s));
    EXPECT_EQ(MarkdownSimple::elementNumerote(u"7)  y "), std::pair(qint64(7), u"y"_s));
    for (const QString &ligne :
         {u"1.x"_s, u"1."_s, u"a. x"_s, u". x"_s, u"1, x"_s, u"\u0661. x"_s, u"99999999999999999999. x"_s})
        EXPECT_FALSE(MarkdownSimple::elementNumerote(ligne)) << ligne.toStdString();
}

TEST(MarkdownSimple, numeroDesElementsSansDebordement)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    EXPECT_EQ(MarkdownSimple::numeroElement(3, 2), 5);
    EXPECT_EQ(MarkdownSimple::numeroElement(std::nullopt, 0), std::nullopt);
    EXPECT_EQ(MarkdownSimple::numeroElement(max, 0), max);
    // Le deuxième élément d'une liste qui commence au plus grand entier n'a pas de numéro.
    EXPECT_EQ(MarkdownSimple::numeroElement(max, 1), std::nullopt);
    EXPECT_EQ(MarkdownSimple::numeroElement(max - 1, 1), max);
}

TEST(MarkdownSimple, longuesLignesDUnSeulCaractere)
{
    EXPECT_EQ(MarkdownSimple::blocs(QString(100000, u'*')), QList{B::separateur()});
    EXPECT_EQ(MarkdownSimple::blocs(QString(100000, u'`')), QList{B::code(u""_s)});
    EXPECT_EQ(MarkdownSimple::blocs(QString(100000, u'#')), QList{B::paragraphe(QString(100000, u'#'))});
    const QString chiffres = QString(100000, u'7') + u". x"_s;
    EXPECT_EQ(MarkdownSimple::blocs(chiffres), QList{B::paragraphe(chiffres)});
}

namespace {

// Les segments écrits à plat : <g>, <i>, <b> (barré), <c> (code) et <a href> autour de chaque morceau.
QString aPlat(const QList<SegmentMarkdown> &segments)
{
    QString sortie;
    for (const SegmentMarkdown &s : segments) {
        QString morceau = s.texte;
        if (s.code)
            morceau = u"<c>"_s + morceau + u"</c>"_s;
        if (s.barre)
            morceau = u"<b>"_s + morceau + u"</b>"_s;
        if (s.italique)
            morceau = u"<i>"_s + morceau + u"</i>"_s;
        if (s.gras)
            morceau = u"<g>"_s + morceau + u"</g>"_s;
        if (s.lien)
            morceau = u"<a "_s + *s.lien + u">"_s + morceau + u"</a>"_s;
        sortie += morceau;
    }
    return sortie;
}

TEST(MarkdownSimple, texteEnLigne)
{
    const std::pair<QString, QString> table[] = {
        {u"rien de spécial"_s, u"rien de spécial"_s},
        {u"un **gras** et un *italique*"_s, u"un <g>gras</g> et un <i>italique</i>"_s},
        {u"__gras__ _italique_ ~~barré~~ ~barré~"_s, u"<g>gras</g> <i>italique</i> <b>barré</b> <b>barré</b>"_s},
        {u"***les deux***"_s, u"<g><i>les deux</i></g>"_s},
        {u"*un **imbriqué** ici*"_s, u"<i>un </i><g><i>imbriqué</i></g><i> ici</i>"_s},
        {u"snake_case_nom et 2 * 3 * 4"_s, u"snake_case_nom et 2 * 3 * 4"_s},
        {u"**pas fermé"_s, u"**pas fermé"_s},
        {u"~~~trois~~~"_s, u"~~~trois~~~"_s},
        {u"le `code **brut**` reste"_s, u"le <c>code **brut**</c> reste"_s},
        {u"`` a ` b `` et ` `` `"_s, u"<c>a ` b</c> et <c>``</c>"_s},
        {u"`pas fermé"_s, u"`pas fermé"_s},
        {u"\\*pas italique\\* et \\\\"_s, u"*pas italique* et \\"_s},
        {u"deux  espaces\net une ligne"_s, u"deux  espaces\net une ligne"_s},
        {u"[le site](https://exemple.fr/a?b=1 \"titre\")"_s, u"<a https://exemple.fr/a?b=1>le site</a>"_s},
        {u"[**gras** lien](http://exemple.fr/(x))"_s,
         u"<a http://exemple.fr/(x)><g>gras</g></a><a http://exemple.fr/(x)> lien</a>"_s},
        {u"[écrire](mailto:ana@exemple.fr)"_s, u"<a mailto:ana@exemple.fr>écrire</a>"_s},
        {u"<https://exemple.fr> et <ana@exemple.fr>"_s,
         u"<a https://exemple.fr>https://exemple.fr</a> et <a mailto:ana@exemple.fr>ana@exemple.fr</a>"_s},
        {u"![une image](https://exemple.fr/i.png)"_s, u"une image"_s},
        {u"[a [b](https://b.fr) c](https://a.fr)"_s, u"[a <a https://b.fr>b</a> c](https://a.fr)"_s},
        {u"[pas un lien] (https://x.fr)"_s, u"[pas un lien] (https://x.fr)"_s},
        {u"[ouvert](https://x.fr"_s, u"[ouvert](https://x.fr"_s},
        {u"a < b > c"_s, u"a < b > c"_s},
        {u""_s, u""_s},
    };
    for (const auto &[texte, attendu] : table)
        EXPECT_EQ(aPlat(MarkdownSimple::enLigne(texte)).toStdString(), attendu.toStdString());
}

// Un lien de la réponse ne s'ouvre que vers le web ou le courrier : le reste s'affiche comme du texte.
TEST(MarkdownSimple, seulsLesLiensWebEtCourrierSeSuivent)
{
    const std::pair<QString, QString> table[] = {
        {u"[clic](javascript:alert(1))"_s, u"clic"_s},
        {u"[clic](file:///etc/passwd)"_s, u"clic"_s},
        {u"[clic](ssh://hote)"_s, u"clic"_s},
        {u"[clic](/relatif)"_s, u"clic"_s},
        {u"[clic](HTTPS://exemple.fr)"_s, u"<a HTTPS://exemple.fr>clic</a>"_s},
        {u"<file:///etc/passwd>"_s, u"file:///etc/passwd"_s},
        {u"<x-pimlet://connexion?c=1>"_s, u"x-pimlet://connexion?c=1"_s},
    };
    for (const auto &[texte, attendu] : table)
        EXPECT_EQ(aPlat(MarkdownSimple::enLigne(texte)).toStdString(), attendu.toStdString());
    EXPECT_FALSE(MarkdownSimple::lienSuivable(u"http:sans-hote"));
    EXPECT_TRUE(MarkdownSimple::lienSuivable(u"mailto:ana@exemple.fr"));
}

TEST(MarkdownSimple, longuesLignesEnLigne)
{
    for (const QChar c : {u'*', u'_', u'`', u'[', u'<', u'~'}) {
        const QString texte(50000, c);
        EXPECT_EQ(aPlat(MarkdownSimple::enLigne(texte)), texte) << int(c.unicode());
    }
    QString alterne;
    for (int i = 0; i < 20000; ++i)
        alterne += u"*a _b "_s;
    EXPECT_EQ(MarkdownSimple::enLigne(alterne).size(), 1);
}

} // namespace
