#include "CorvaneCore/MisesAJour/NotesDeVersion.h"

#include "CorvaneCore/Fondations/Texte.h"

#include <array>

using namespace Qt::StringLiterals;

namespace corvane::NotesDeVersion {

namespace {

bool estVersionSure(QStringView version)
{
    const auto alphanumerique = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    };
    if (version.isEmpty() || !alphanumerique(version.front()))
        return false;
    for (const QChar c : version) {
        if (!alphanumerique(c) && c != u'.' && c != u'-')
            return false;
    }
    return true;
}

// Le chemin sans ses segments « . » et « .. » ; il commence par « / ».
QString sansPoints(QStringView chemin)
{
    QList<QStringView> sortie;
    const QList<QStringView> segments = chemin.split(u'/');
    for (qsizetype i = 1; i < segments.size(); ++i) {
        const QStringView segment = segments[i];
        if (segment == u".")
            continue;
        if (segment == u"..") {
            if (!sortie.isEmpty())
                sortie.removeLast();
            continue;
        }
        sortie.append(segment);
    }
    QString resultat;
    for (const QStringView segment : sortie) {
        resultat += u'/';
        resultat += segment;
    }
    return resultat.isEmpty() ? u"/"_s : resultat;
}

// Le nom résolu comme référence relative : il remplace le dernier segment du chemin de `base`.
std::optional<Adresse> aCoteDe(const Adresse &base, const QString &nom)
{
    Adresse::Parties parties = base.parties();
    const qsizetype barre = parties.chemin.lastIndexOf(u'/');
    parties.chemin = sansPoints(barre < 0 ? u"/"_s + nom : parties.chemin.left(barre + 1) + nom);
    parties.requete.reset();
    parties.fragment.reset();
    return Adresse::composer(parties);
}

bool estBlanc(QChar c)
{
    return c.isSpace();
}

bool memeLettreAscii(QChar a, char b)
{
    const char16_t c = a.unicode();
    return c == static_cast<char16_t>(b) || (b >= 'a' && b <= 'z' && c == static_cast<char16_t>(b - 'a' + 'A'));
}

// Le nom de balise (en minuscules ASCII) à partir de `position`, sans regarder la casse.
bool nomEn(QStringView texte, qsizetype position, QLatin1StringView nom)
{
    if (position + nom.size() > texte.size())
        return false;
    for (qsizetype i = 0; i < nom.size(); ++i) {
        if (!memeLettreAscii(texte[position + i], nom[i].toLatin1()))
            return false;
    }
    return true;
}

// Parcourt les contenus des éléments `nom` (« <nom> » ou « <nom attributs> » … « </nom > »), les plus courts,
// dans l'ordre, sans regarder la casse. Chaque caractère n'est lu qu'un nombre borné de fois : il n'y a pas de
// retour en arrière. `rappel` rend faux pour arrêter.
template <typename Rappel>
void blocs(QStringView texte, QLatin1StringView nom, Rappel rappel)
{
    const qsizetype n = texte.size();
    qsizetype position = 0;
    while (position < n) {
        const qsizetype ouvrant = texte.indexOf(u'<', position);
        if (ouvrant < 0)
            return;
        const qsizetype apresNom = ouvrant + 1 + nom.size();
        if (!nomEn(texte, ouvrant + 1, nom) || apresNom >= n) {
            position = ouvrant + 1;
            continue;
        }
        qsizetype debut;
        if (texte[apresNom] == u'>') {
            debut = apresNom + 1;
        } else if (estBlanc(texte[apresNom])) {
            const qsizetype chevron = texte.indexOf(u'>', apresNom + 1);
            // Sans « > » plus loin, aucune balise ouvrante ne peut plus se fermer.
            if (chevron < 0)
                return;
            debut = chevron + 1;
        } else {
            position = ouvrant + 1;
            continue;
        }
        // La première balise fermante après le contenu.
        qsizetype cherche = debut;
        qsizetype fin = -1;
        qsizetype apres = -1;
        while (cherche < n) {
            const qsizetype fermant = texte.indexOf(u"</", cherche);
            if (fermant < 0)
                break;
            qsizetype i = fermant + 2;
            if (nomEn(texte, i, nom)) {
                i += nom.size();
                while (i < n && estBlanc(texte[i]))
                    ++i;
                if (i < n && texte[i] == u'>') {
                    fin = fermant;
                    apres = i + 1;
                    break;
                }
            }
            cherche = fermant + 2;
        }
        // Sans fermante après ce contenu, aucun élément plus loin ne se ferme non plus.
        if (fin < 0)
            return;
        if (!rappel(texte.mid(debut, fin - debut)))
            return;
        position = apres;
    }
}

struct Entite
{
    QStringView nom;
    QStringView caractere;
};

// Les entités nommées reconnues, sans « &amp; », remplacée en dernier.
constexpr std::array<Entite, 12> entites{{
    {u"&nbsp;", u" "},
    {u"&lt;", u"<"},
    {u"&gt;", u">"},
    {u"&quot;", u"\""},
    {u"&#39;", u"'"},
    {u"&apos;", u"'"},
    {u"&rsquo;", u"\u2019"},
    {u"&laquo;", u"\u00AB"},
    {u"&raquo;", u"\u00BB"},
    {u"&hellip;", u"\u2026"},
    {u"&mdash;", u"\u2014"},
    {u"&ndash;", u"\u2013"},
}};

int valeurChiffre(QChar c, bool hexa)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (hexa && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (hexa && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Une référence « &#x…; » ou « &#…; » à `position` : sa longueur et le caractère qui la remplace, rien quand
// elle reste telle quelle (mal formée, au-delà de 32 bits, demi-codet, au-delà de U+10FFFF, ou NUL).
std::optional<std::pair<qsizetype, char32_t>> reference(QStringView texte, qsizetype position)
{
    qsizetype i = position + 2;
    if (i > texte.size() || texte[position + 1] != u'#')
        return std::nullopt;
    const bool hexa = i < texte.size() && texte[i] == u'x';
    if (hexa)
        ++i;
    const qsizetype premier = i;
    quint64 valeur = 0;
    bool deborde = false;
    int chiffre;
    while (i < texte.size() && (chiffre = valeurChiffre(texte[i], hexa)) >= 0) {
        valeur = valeur * (hexa ? 16 : 10) + static_cast<quint64>(chiffre);
        if (valeur > 0xFFFFFFFFu) {
            deborde = true;
            valeur = 0xFFFFFFFFu + 1;
        }
        ++i;
    }
    if (i == premier || i >= texte.size() || texte[i] != u';')
        return std::nullopt;
    if (deborde || valeur == 0 || (valeur >= 0xD800 && valeur <= 0xDFFF) || valeur > 0x10FFFF)
        return std::nullopt;
    return std::pair{i + 1 - position, static_cast<char32_t>(valeur)};
}

// Les balises ôtées : tout « < » suivi d'au moins un caractère puis du premier « > ».
QString sansBalises(QStringView texte)
{
    QString sortie;
    sortie.reserve(texte.size());
    const qsizetype n = texte.size();
    qsizetype chevron = -1;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = texte[i];
        if (c == u'<') {
            if (chevron < i + 1) {
                chevron = texte.indexOf(u'>', i + 1);
                if (chevron < 0)
                    chevron = n;
            }
            if (chevron == n) {
                sortie += texte.mid(i);
                break;
            }
            if (chevron > i + 1) {
                i = chevron + 1;
                continue;
            }
        }
        sortie += c;
        ++i;
    }
    return sortie;
}

// Les entités nommées puis les références numériques, en un passage : aucun remplacement ne contient « & ».
QString sansEntites(QStringView texte)
{
    QString sortie;
    sortie.reserve(texte.size());
    const qsizetype n = texte.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype esperluette = texte.indexOf(u'&', i);
        if (esperluette < 0) {
            sortie += texte.mid(i);
            break;
        }
        sortie += texte.mid(i, esperluette - i);
        i = esperluette;
        const QStringView reste = texte.mid(i);
        bool remplace = false;
        for (const Entite &entite : entites) {
            if (reste.startsWith(entite.nom)) {
                sortie += entite.caractere;
                i += entite.nom.size();
                remplace = true;
                break;
            }
        }
        if (remplace)
            continue;
        if (const auto ref = reference(texte, i)) {
            const char32_t point = ref->second;
            sortie += QStringView(QChar::fromUcs4(point));
            i += ref->first;
            continue;
        }
        sortie += u'&';
        ++i;
    }
    sortie.replace(u"&amp;"_s, u"&"_s);
    return sortie;
}

QString texteSeul(QStringView bloc)
{
    QString texte = sansEntites(sansBalises(bloc));
    // Un NUL écrit tel quel dans la page ne passe pas non plus : il sépare comme un blanc.
    texte.replace(QChar(u'\0'), QChar(u' '));
    // Les entités décodées peuvent écrire un échappement ou un retournement : nettoyé après elles.
    return Texte::nettoyer(texte).simplified();
}

QStringList pointsDe(QStringView html, QLatin1StringView balise, bool &trouves)
{
    QStringList resultat;
    blocs(html, balise, [&](QStringView bloc) {
        trouves = true;
        QString texte = texteSeul(bloc);
        if (!texte.isEmpty())
            resultat.append(std::move(texte));
        return resultat.size() < pointsMax;
    });
    return resultat;
}

} // namespace

QList<LangueInterface> languesEssayees(LangueInterface langue)
{
    QList<LangueInterface> langues{langue};
    for (const LangueInterface repli : {LangueInterface::en, LangueInterface::fr}) {
        if (!langues.contains(repli))
            langues.append(repli);
    }
    return langues;
}

bool estAdresseWeb(const Adresse &adresse)
{
    const std::optional<QString> schema = adresse.schema();
    if (!schema)
        return false;
    const QString minuscule = schema->toLower();
    return (minuscule == u"http" || minuscule == u"https") && adresse.hote().has_value() && !adresse.hote()->isEmpty();
}

QList<Adresse> adresses(QStringView version, LangueInterface langue, const Adresse &aCote)
{
    QList<Adresse> resultat;
    if (!estVersionSure(version) || !estAdresseWeb(aCote))
        return resultat;
    for (const LangueInterface l : languesEssayees(langue)) {
        const QString nom = u"Pimlet-"_s + version.toString() + u'.' + code(l) + u".html"_s;
        if (const std::optional<Adresse> adresse = aCoteDe(aCote, nom))
            resultat.append(*adresse);
    }
    return resultat;
}

QStringList points(QStringView html)
{
    bool trouves = false;
    QStringList resultat = pointsDe(html, "li"_L1, trouves);
    if (!trouves)
        resultat = pointsDe(html, "p"_L1, trouves);
    return resultat;
}

} // namespace corvane::NotesDeVersion
