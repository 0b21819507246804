#pragma once

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// Outils de texte partagés : tout ce qui compte en caractères perçus, les blancs, les lettres,
// l'égalité canonique et l'ordre « à la Finder » passe par ici, et par rien d'autre.
namespace corvane::Texte {

// Caractères perçus par l'utilisateur (grappes de graphèmes étendues).
qsizetype longueur(QStringView texte);
// Position (en unités UTF-16) du début de chaque caractère perçu.
std::vector<qsizetype> debutsCaracteres(QStringView texte);
// Découpe en caractères perçus.
std::vector<QStringView> caracteres(QStringView texte);
// Les `nombre` premiers caractères perçus (tout le texte s'il est plus court).
QStringView prefixe(QStringView texte, qsizetype nombre);
// Vrai quand chaque unité UTF-16 est un caractère perçu à elle seule : les calculs peuvent
// alors travailler unité par unité.
bool estSimple(QStringView texte);

// Les espaces sans les sauts de ligne (catégorie Zs et tabulation).
bool estEspace(char32_t c);
// Les espaces et les sauts de ligne (propriété Unicode White_Space).
bool estBlanc(char32_t c);
// Retire les blancs (espaces et sauts de ligne) de tête et de queue.
QString rogner(QStringView texte);
// Retire les espaces (sans les sauts de ligne) de tête et de queue.
QString rognerEspaces(QStringView texte);
// Coupe à chaque blanc, morceaux vides écartés.
QStringList decouperBlancs(QStringView texte);

bool estLettre(char32_t c);
bool estNombre(char32_t c);
bool estLettreOuNombre(char32_t c);
bool estMajuscule(char32_t c);
bool estMinuscule(char32_t c);
// Premier point de code d'un caractère perçu (0 pour un texte vide).
char32_t premierPoint(QStringView caractere);

// Un texte venu d'ailleurs (réponse de l'assistant, texte d'un serveur, notes de version, titre d'une fenêtre
// ou d'un fichier d'un autre programme), nettoyé une fois, là où il entre, avant que rien ne le dessine :
// sans caractère de contrôle C0 ou C1 hormis les tabulations et les sauts de ligne (CR LF, CR, VT, FF et NEL
// deviennent LF), sans séquence d'échappement de terminal (CSI, OSC, DCS… retirées entières), sans forçage
// ni isolat de direction (U+202A à U+202E, U+2066 à U+2069). Un substitut isolé devient U+FFFD. Idempotent.
QString nettoyer(QStringView texte);

// Ce qu'un serveur a écrit (la raison d'un refus, une erreur…) mis sur une ligne : nettoyé, les blancs
// (sauts de ligne et tabulations compris) resserrés en un espace, et coupé à `longueurMax` caractères
// perçus, « … » compris.
inline constexpr qsizetype longueurMaxServeur = 300;
QString texteServeur(QStringView texte, qsizetype longueurMax = longueurMaxServeur);

// Égalité à l'équivalence canonique près (formes NFC comparées).
bool egauxNFC(QStringView a, QStringView b);

// Ordre des noms comme le Finder : selon la langue, sans la casse, les nombres par leur valeur.
// Deux textes différents ne sont jamais égaux pour cet ordre.
class OrdreFinder
{
public:
    explicit OrdreFinder(const QLocale &langue = QLocale());
    int comparer(QStringView a, QStringView b) const;
    bool operator()(QStringView a, QStringView b) const { return comparer(a, b) < 0; }

private:
    QCollator collation;
    QCollator collationSensible;
};

} // namespace corvane::Texte
