// Garde des traductions : chaque texte cherché dans Sources/ existe dans les six tables, avec les mêmes marques.

#include "CorvaneCore/Fondations/Localisation.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <set>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// Le code sans ses commentaires (remplacés par des blancs, lignes gardées), les littéraux intacts ; et le même
// où l'intérieur des littéraux est blanchi aussi, pour n'y chercher que des appels.
struct CodeNettoye
{
    QString code;
    QString recherche;
};

CodeNettoye nettoyer(const QString &source)
{
    CodeNettoye nettoye{source, source};
    const qsizetype n = source.size();
    auto blanchir = [&](QString &texte, qsizetype debut, qsizetype fin) {
        for (qsizetype k = debut; k < fin && k < n; ++k) {
            if (texte[k] != u'\n')
                texte[k] = u' ';
        }
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = source[i];
        const QChar suivant = i + 1 < n ? source[i + 1] : QChar();
        if (c == u'/' && (suivant == u'/' || suivant == u'*')) {
            qsizetype fin = suivant == u'/' ? source.indexOf(u'\n', i) : source.indexOf(u"*/"_s, i + 2);
            fin = fin < 0 ? n : (suivant == u'/' ? fin : fin + 2);
            blanchir(nettoye.code, i, fin);
            blanchir(nettoye.recherche, i, fin);
            i = fin;
            continue;
        }
        if (c != u'"' && c != u'\'') {
            ++i;
            continue;
        }
        qsizetype fin = n;
        if (c == u'"' && i > 0 && source[i - 1] == u'R') {
            // Littéral brut R"délim( … )délim".
            const qsizetype parenthese = source.indexOf(u'(', i);
            if (parenthese >= 0) {
                const QString fermeture = u')' + source.mid(i + 1, parenthese - i - 1) + u'"';
                const qsizetype trouve = source.indexOf(fermeture, parenthese);
                fin = trouve < 0 ? n : trouve + fermeture.size();
            }
        } else {
            // Une apostrophe dans un nombre sépare des chiffres (1'000).
            if (c == u'\'') {
                qsizetype debutMot = i;
                while (debutMot > 0 && (source[debutMot - 1].isLetterOrNumber() || source[debutMot - 1] == u'_'))
                    --debutMot;
                if (debutMot < i && source[debutMot].isDigit()) {
                    ++i;
                    continue;
                }
            }
            fin = i + 1;
            while (fin < n && source[fin] != c && source[fin] != u'\n')
                fin += source[fin] == u'\\' ? 2 : 1;
            fin = std::min(fin + 1, n);
        }
        blanchir(nettoye.recherche, i + 1, fin - 1);
        i = fin;
    }
    return nettoye;
}

// Le contenu d'un littéral u"…" lu à `position`, échappements compris ; rien si ce n'en est pas un.
std::optional<QString> lireLitteral(const QString &code, qsizetype &position)
{
    if (!code.mid(position).startsWith(u"u\""_s))
        return std::nullopt;
    QString texte;
    qsizetype i = position + 2;
    while (i < code.size() && code[i] != u'"') {
        if (code[i] == u'\n')
            return std::nullopt;
        if (code[i] != u'\\') {
            texte += code[i++];
            continue;
        }
        const QChar echappe = i + 1 < code.size() ? code[i + 1] : QChar();
        static const QMap<QChar, QChar> simples{{u'n', u'\n'},  {u't', u'\t'}, {u'r', u'\r'},
                                                {u'\\', u'\\'}, {u'"', u'"'},  {u'\'', u'\''}};
        if (simples.contains(echappe)) {
            texte += simples.value(echappe);
            i += 2;
        } else if (echappe == u'u' || echappe == u'U') {
            const qsizetype chiffres = echappe == u'u' ? 4 : 8;
            bool ok = false;
            const char32_t point = code.mid(i + 2, chiffres).toUInt(&ok, 16);
            if (!ok)
                return std::nullopt;
            texte += QString::fromUcs4(&point, 1);
            i += 2 + chiffres;
        } else {
            return std::nullopt;
        }
    }
    if (i >= code.size())
        return std::nullopt;
    position = i + 1;
    return texte;
}

void passerBlancs(const QString &code, qsizetype &position)
{
    while (position < code.size() && code[position].isSpace())
        ++position;
}

// Un ou plusieurs littéraux accolés ("a" "b", que clang-format crée en coupant une ligne longue).
std::optional<QString> lireLitteraux(const QString &code, qsizetype &position)
{
    passerBlancs(code, position);
    auto texte = lireLitteral(code, position);
    if (!texte)
        return std::nullopt;
    for (;;) {
        qsizetype suite = position;
        passerBlancs(code, suite);
        const auto autre = lireLitteral(code, suite);
        if (!autre)
            return texte;
        *texte += *autre;
        position = suite;
    }
}

struct Releve
{
    QStringList textes;
    // Les appels dont le texte n'est pas un littéral, avec leur ligne.
    QStringList fautes;
};

// Les textes cherchés par Localisation::texte et Localisation::texteCompte dans un fichier source.
Releve relever(const QString &source, const QString &nomFichier = u"source"_s)
{
    static const QRegularExpression appel(uR"(\bLocalisation::(texte|texteCompte)\s*\()"_s);
    const CodeNettoye nettoye = nettoyer(source);
    const QString &code = nettoye.code;
    Releve releve;
    for (auto it = appel.globalMatch(nettoye.recherche); it.hasNext();) {
        const auto trouve = it.next();
        qsizetype position = trouve.capturedEnd();
        const int formes = trouve.captured(1) == u"texteCompte"_s ? 2 : 1;
        QStringList lus;
        for (int f = 0; f < formes; ++f) {
            if (f > 0) {
                passerBlancs(code, position);
                if (position >= code.size() || code[position] != u',')
                    break;
                ++position;
            }
            const auto texte = lireLitteraux(code, position);
            if (!texte)
                break;
            lus.append(*texte);
        }
        if (lus.size() == formes) {
            releve.textes += lus;
        } else {
            const qsizetype ligne = code.left(trouve.capturedStart()).count(u'\n') + 1;
            releve.fautes.append(u"%1:%2"_s.arg(nomFichier).arg(ligne));
        }
    }
    return releve;
}

// Les marques %1, %2 … (et leurs formes %L1) d'un texte, chacune une fois, triées.
std::set<QString> marques(const QString &texte)
{
    static const QRegularExpression marque(u"%L?[1-9][0-9]?"_s);
    std::set<QString> resultat;
    for (auto it = marque.globalMatch(texte); it.hasNext();)
        resultat.insert(it.next().captured());
    return resultat;
}

TEST(GardeTextes, ReleveLesLitterauxDesAppels)
{
    const QString source = uR"source(
        // Localisation::texte(u"Dans un commentaire")
        /* Localisation::texte(u"Dans un bloc") */
        auto a = Localisation::texte(u"Le fichier %1 est illisible.").arg(chemin);
        auto b = corvane::Localisation::texte(
            u"Un texte assez long pour être coupé "
            u"en deux littéraux");
        auto c = Localisation::texteCompte(u"%1 fenêtre", u"%1 fenêtres", compter(x, y)).arg(n);
        auto d = Localisation::texte(u"Guillemets \"x\", ligne\nsuivante, caf\u00e9");
        auto e = u"// pas un commentaire"_s + Localisation::texte(u"Après // dans un texte");
        auto f = 1'000 + Localisation::texte(u"Après un séparateur de chiffres");
        auto g = R"x(Localisation::texte(u"Dans un littéral brut"))x" + Localisation::texte(u"Après un brut");
        auto h = u"Localisation::texte(u\"Dans un texte\")"_s + Localisation::texte(u"Fin");
    )source"_s;
    const Releve releve = relever(source);
    EXPECT_TRUE(releve.fautes.isEmpty()) << releve.fautes.join(u' ').toStdString();
    EXPECT_EQ(
        releve.textes,
        (QStringList{u"Le fichier %1 est illisible."_s, u"Un texte assez long pour être coupé en deux littéraux"_s,
                     u"%1 fenêtre"_s, u"%1 fenêtres"_s, u"Guillemets \"x\", ligne\nsuivante, café"_s,
                     u"Après // dans un texte"_s, u"Après un séparateur de chiffres"_s, u"Après un brut"_s, u"Fin"_s}));
}

TEST(GardeTextes, SignaleUnAppelSansLitteral)
{
    const QString source = uR"(
        auto a = Localisation::texte(cle);
        auto b = Localisation::texte(u"Bon");
        auto c = Localisation::texteCompte(u"%1 fenêtre", pluriel, n);
        auto d = Localisation::texte(QStringLiteral("Autre forme"));
    )"_s;
    const Releve releve = relever(source, u"Essai.cpp"_s);
    EXPECT_EQ(releve.textes, QStringList{u"Bon"_s});
    EXPECT_EQ(releve.fautes, (QStringList{u"Essai.cpp:2"_s, u"Essai.cpp:4"_s, u"Essai.cpp:5"_s}));
}

struct CasMarques
{
    QString francais;
    QString traduction;
    bool pareilles;
};

void PrintTo(const CasMarques &cas, std::ostream *flux)
{
    *flux << cas.francais.toStdString() << " / " << cas.traduction.toStdString();
}

class MarquesDesTextes : public testing::TestWithParam<CasMarques>
{};

TEST_P(MarquesDesTextes, SeComparentSansLeurOrdre)
{
    const auto &cas = GetParam();
    EXPECT_EQ(marques(cas.francais) == marques(cas.traduction), cas.pareilles);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, MarquesDesTextes,
    testing::Values(CasMarques{u"%1 et %2"_s, u"%2 and %1"_s, true}, CasMarques{u"Espace"_s, u"Space"_s, true},
                    CasMarques{u"100 %"_s, u"100%"_s, true}, CasMarques{u"Le fichier %1"_s, u"The file"_s, false},
                    CasMarques{u"Le fichier"_s, u"The file %1"_s, false},
                    CasMarques{u"%1 sur %2"_s, u"%1 of %3"_s, false}, CasMarques{u"%L1 Go"_s, u"%1 GB"_s, false},
                    CasMarques{u"%1%2"_s, u"%2 %1"_s, true}, CasMarques{u"%12 x"_s, u"%1 x"_s, false}));

// Chaque table livrée, lue dans les ressources du programme comme le programme la lit.
QMap<QString, QJsonObject> tablesLivrees(QStringList &fautes)
{
    QMap<QString, QJsonObject> tables;
    for (const LangueInterface langue : toutesLesLangues) {
        if (langue == langueReference)
            continue;
        QFile fichier(Localisation::cheminTable(langue));
        if (!fichier.open(QIODevice::ReadOnly)) {
            fautes.append(u"table absente : "_s + fichier.fileName());
            continue;
        }
        QJsonParseError erreur;
        const QJsonDocument document = QJsonDocument::fromJson(fichier.readAll(), &erreur);
        if (!document.isObject()) {
            fautes.append(u"table illisible : %1 (%2)"_s.arg(fichier.fileName(), erreur.errorString()));
            continue;
        }
        tables.insert(code(langue), document.object());
    }
    return tables;
}

// Les textes cherchés dans Sources/, sans doublons ; un appel sans littéral est une faute.
void releverSources(QStringList &textes, QStringList &fautes)
{
    int fichiers = 0;
    QDirIterator parcours(QString::fromUtf8(PIMLET_DOSSIER_SOURCES), {u"*.cpp"_s, u"*.h"_s}, QDir::Files,
                          QDirIterator::Subdirectories);
    while (parcours.hasNext()) {
        const QString chemin = parcours.next();
        QFile fichier(chemin);
        ASSERT_TRUE(fichier.open(QIODevice::ReadOnly)) << chemin.toStdString();
        const Releve releve = relever(QString::fromUtf8(fichier.readAll()), chemin);
        textes += releve.textes;
        for (const QString &faute : releve.fautes)
            fautes.append(u"texte qui n'est pas un littéral u\"…\" : "_s + faute);
        ++fichiers;
    }
    ASSERT_GT(fichiers, 10) << "sources introuvables : " << PIMLET_DOSSIER_SOURCES;
    textes.removeDuplicates();
}

// Une traduction vide ou qui n'a pas les marques de son texte.
void verifierEntree(const QString &table, const QString &cle, const QJsonValue &valeur, QStringList &fautes)
{
    if (!valeur.isString() || valeur.toString().isEmpty())
        fautes.append(u"%1 : « %2 » n'a pas de traduction"_s.arg(table, cle));
    else if (marques(cle) != marques(valeur.toString()))
        fautes.append(u"%1 : « %2 » → « %3 » n'a pas les mêmes marques"_s.arg(table, cle, valeur.toString()));
}

TEST(GardeTextes, ChaqueTexteDesSourcesEstTraduitDansChaqueTableAvecSesMarques)
{
    QStringList fautes;
    QStringList textes;
    ASSERT_NO_FATAL_FAILURE(releverSources(textes, fautes));

    const QMap<QString, QJsonObject> tables = tablesLivrees(fautes);
    for (auto table = tables.cbegin(); table != tables.cend(); ++table) {
        for (const QString &texte : std::as_const(textes)) {
            if (!table->contains(texte))
                fautes.append(u"%1 : « %2 » manque"_s.arg(table.key(), texte));
        }
        for (auto entree = table->begin(); entree != table->end(); ++entree)
            verifierEntree(table.key(), entree.key(), entree.value(), fautes);
    }
    EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString();
}

// La table française ne tient que des textes redits : chacun est cherché dans les sources et dit autre chose.
TEST(GardeTextes, LaTableFrancaiseNeReditQueDesTextesDesSources)
{
    QStringList fautes;
    QStringList textes;
    ASSERT_NO_FATAL_FAILURE(releverSources(textes, fautes));

    QFile fichier(Localisation::cheminTable(langueReference));
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly)) << fichier.fileName().toStdString();
    const QJsonDocument document = QJsonDocument::fromJson(fichier.readAll());
    ASSERT_TRUE(document.isObject()) << fichier.fileName().toStdString();
    const QJsonObject table = document.object();
    EXPECT_FALSE(table.isEmpty());
    for (auto entree = table.begin(); entree != table.end(); ++entree) {
        if (!textes.contains(entree.key()))
            fautes.append(u"fr : « %1 » n'est cherché nulle part"_s.arg(entree.key()));
        else if (entree.value().toString() == entree.key())
            fautes.append(u"fr : « %1 » ne dit rien d'autre que sa clé"_s.arg(entree.key()));
        verifierEntree(u"fr"_s, entree.key(), entree.value(), fautes);
    }
    EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString();
}

// Chaque texte cherché dans Sources/ tel que le montre une langue : sa traduction, ou le français faute de mieux.
struct TexteMontre
{
    QString francais;
    QString montre;
};

QList<TexteMontre> textesMontres(LangueInterface langue, const QStringList &textes)
{
    const auto paquet = Localisation::paquetPour(langue);
    QList<TexteMontre> montres;
    for (const QString &texte : textes)
        montres.append({texte, paquet->traduire(texte)});
    return montres;
}

// Les textes que cette langue montre et où le motif se trouve, chacun dit « français » montre « traduit ».
QStringList montrantLeMotif(LangueInterface langue, const QStringList &textes, const QRegularExpression &motif)
{
    QStringList fautes;
    for (const TexteMontre &texte : textesMontres(langue, textes)) {
        if (motif.match(texte.montre).hasMatch())
            fautes.append(u"« %1 » montre « %2 »"_s.arg(texte.francais, texte.montre));
    }
    return fautes;
}

// Le programme tourne ici sur un autre système que celui que ses textes français nommaient parfois : aucun texte
// montré ne nomme une de ses parties (ses réglages, ses panneaux, ses applications, ses unités).
struct CasAutreSysteme
{
    LangueInterface langue;
    QString noms;
};

void PrintTo(const CasAutreSysteme &cas, std::ostream *flux)
{
    *flux << code(cas.langue).toStdString();
}

class AutreSysteme : public testing::TestWithParam<CasAutreSysteme>
{};

TEST_P(AutreSysteme, AucunTexteMontreNeLeNomme)
{
    const auto &cas = GetParam();
    QStringList fautes;
    QStringList textes;
    ASSERT_NO_FATAL_FAILURE(releverSources(textes, fautes));

    static const QString communs =
        u"macOS|Mac|OS X|Finder|Safari|Siri|Spotlight|Launchpad|Mission Control|Dock|Chrome for Testing"_s;
    const QRegularExpression noms(uR"(\b(%1|%2)\b|⌘|⌥)"_s.arg(communs, cas.noms),
                                  QRegularExpression::UseUnicodePropertiesOption);
    ASSERT_TRUE(noms.isValid());
    fautes += montrantLeMotif(cas.langue, textes, noms);
    EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString();
}

// Par langue, les Réglages Système, leur accès complet au disque, et les points de l'écran (ici des pixels).
INSTANTIATE_TEST_SUITE_P(
    Langues, AutreSysteme,
    testing::Values(CasAutreSysteme{LangueInterface::fr, u"Réglages Système|Accès complet au disque|points"_s},
                    CasAutreSysteme{LangueInterface::en, u"System Settings|Full Disk Access|points"_s},
                    CasAutreSysteme{LangueInterface::de, u"Systemeinstellungen|Festplattenvollzugriff|Punkte"_s},
                    CasAutreSysteme{LangueInterface::es, u"Ajustes del Sistema|Acceso total al disco|puntos"_s},
                    CasAutreSysteme{LangueInterface::it, u"Impostazioni di Sistema|Accesso completo al disco|punti"_s},
                    CasAutreSysteme{LangueInterface::nl, u"Systeeminstellingen|Volledige schijftoegang|punten"_s},
                    CasAutreSysteme{LangueInterface::ptBR, u"Ajustes do Sistema|Acesso Total ao Disco|pontos"_s}));

// Les espaces avant « : ; ! ? » et à l'intérieur des guillemets « » sont de la typographie française.
const QRegularExpression &espaceFrancaise()
{
    static const QRegularExpression espace(u"[ \u00A0\u202F][:;!?»]|«[ \u00A0\u202F]"_s);
    return espace;
}

TEST(GardeTextes, LEspaceFrancaiseSeReconnait)
{
    for (const QString &francais :
         {u"Pimlet\u202F?"_s, u"Exemple : /rdv"_s, u"Fermer ;"_s, u"Vite !"_s, u"Ouvrir « %1 »"_s, u"« %1"_s})
        EXPECT_TRUE(espaceFrancaise().match(francais).hasMatch()) << francais.toStdString();
    for (const QString &autre : {u"Pimlet?"_s, u"Example: /mtg"_s, u"Abrir «%1»"_s, u"” opens the site"_s,
                                 u"Dirección escrita: «"_s, u"%1 × %2"_s})
        EXPECT_FALSE(espaceFrancaise().match(autre).hasMatch()) << autre.toStdString();
}

TEST(GardeTextes, SeulLeFrancaisEspaceSaPonctuation)
{
    QStringList fautes;
    QStringList textes;
    ASSERT_NO_FATAL_FAILURE(releverSources(textes, fautes));
    for (const LangueInterface langue : toutesLesLangues) {
        if (langue == langueReference)
            continue;
        for (const QString &faute : montrantLeMotif(langue, textes, espaceFrancaise()))
            fautes.append(code(langue) + u" : "_s + faute);
    }
    EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString();
}

// Une seule façon de parler à l'utilisateur par langue : l'allemand le vouvoie (« Sie »), le néerlandais et
// l'espagnol le tutoient (« je », « jij » ; « tú »). Les formes de l'autre registre sont des fautes.
struct CasRegistre
{
    LangueInterface langue;
    QString autreRegistre;
};

void PrintTo(const CasRegistre &cas, std::ostream *flux)
{
    *flux << code(cas.langue).toStdString();
}

class RegistreDesLangues : public testing::TestWithParam<CasRegistre>
{};

TEST_P(RegistreDesLangues, ParleAlUtilisateurDUneSeuleFacon)
{
    const auto &cas = GetParam();
    QStringList fautes;
    QStringList textes;
    ASSERT_NO_FATAL_FAILURE(releverSources(textes, fautes));
    const QRegularExpression autre(cas.autreRegistre, QRegularExpression::UseUnicodePropertiesOption);
    ASSERT_TRUE(autre.isValid());
    fautes += montrantLeMotif(cas.langue, textes, autre);
    EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Langues, RegistreDesLangues,
    testing::Values(
        // Le tutoiement : ses pronoms, et les impératifs qui l'ont trahi.
        CasRegistre{LangueInterface::de, uR"(\b(?i:du|dich|dir|dein|deine|deinem|deinen|deiner|deines)\b|)"
                                         uR"((^|[.:!?] )(Nimm|Drücke|Wähle|Öffne|Klicke|Tippe|Platziere|Ändere)\b)"_s},
        // Le vouvoiement : « u », « uw ».
        CasRegistre{LangueInterface::nl, uR"(\b(?i:u|uw|uwe)\b)"_s},
        // L'espagnol tutoie aussi : « usted », ses pronoms et ses impératifs.
        CasRegistre{LangueInterface::es,
                    uR"(\b(?i:usted|ustedes|le avisará|lo dejó|póngale|actualícelo|reactívelos|guárdelo|confírmela|)"
                    uR"(cancélela|configúrelo)\b|(^|[.:;,] )(?i:arrastre|marque|ponga|agrande|permita|responda|)"
                    uR"(vuelva|compruebe|escriba|coloque|recupere|abra|actualice|elija|pulse|haga|quite)\b)"_s}));

// Chaque texte est traduit : montré tel quel en français, il a été oublié. Restent pareils les noms et les
// touches que toutes les langues écrivent de même, et les mots que la langue écrit comme le français.
TEST(GardeTextes, AucunTexteNeResteEnFrancais)
{
    static const QSet<QString> partout{u"OK"_s, u"Web"_s, u"Super"_s, u"Ctrl"_s};
    static const QMap<LangueInterface, QSet<QString>> memeMot{
        {LangueInterface::en,
         {u"Application"_s, u"Applications"_s, u"Arguments"_s, u"Assistant"_s, u"Pages"_s, u"%1 pages"_s, u"1 page"_s,
          u"Sources"_s, u"Version %1"_s, u"--effacer-cle --service <service>"_s,
          u"--importer-cle [--service <service>]"_s, u"--verifier-cle [--service <service>]"_s,
          u"--capture <image.png>"_s, u"--capture-ecran <image.png>"_s, u"--langue <code>"_s,
          u"--langue-apres <code>"_s, u"--service <service>"_s}},
        {LangueInterface::de, {u"Adresse"_s, u"Version %1"_s}},
        {LangueInterface::nl, {u"--langue <code>"_s, u"--langue-apres <code>"_s}},
        {LangueInterface::es, {u"Fin"_s, u"%1 disponible"_s}},
    };
    static const QRegularExpression lettre(u"\\p{L}"_s);
    QStringList fautes;
    QStringList textes;
    ASSERT_NO_FATAL_FAILURE(releverSources(textes, fautes));
    for (const LangueInterface langue : toutesLesLangues) {
        if (langue == langueReference)
            continue;
        for (const TexteMontre &texte : textesMontres(langue, textes)) {
            if (texte.montre != texte.francais || partout.contains(texte.francais) ||
                memeMot.value(langue).contains(texte.francais))
                continue;
            // Des marques et des signes seuls (« %1 × %2 ») n'ont rien à traduire.
            if (!QString(texte.francais).remove(QRegularExpression(u"%L?[0-9]+"_s)).contains(lettre))
                continue;
            fautes.append(u"%1 : « %2 »"_s.arg(code(langue), texte.francais));
        }
    }
    EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString();
}

// Le mot à taper pris en exemple (« /rdv » en français) est celui de chaque texte qui en parle, dans chaque
// langue : l'invite du champ, l'aide et les exemples montrent le même.
TEST(GardeTextes, LExempleDuMotATaperEstLeMemeDansChaqueTexte)
{
    QStringList fautes;
    QStringList textes;
    ASSERT_NO_FATAL_FAILURE(releverSources(textes, fautes));
    ASSERT_TRUE(textes.contains(u"/rdv"_s));
    for (const LangueInterface langue : toutesLesLangues) {
        const QString exemple = Localisation::paquetPour(langue)->traduire(u"/rdv");
        const QRegularExpression mot(u"(^|\\s)"_s + QRegularExpression::escape(exemple) + u"\\b"_s);
        for (const TexteMontre &texte : textesMontres(langue, textes)) {
            if (texte.francais.contains(u"/rdv"_s) && !mot.match(texte.montre).hasMatch())
                fautes.append(u"%1 : « %2 » ne montre pas %3"_s.arg(code(langue), texte.montre, exemple));
        }
    }
    EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString();
}

// Le titre français de chaque commande de la barre et du menu, sans ses points de suspension.
const QStringList &titresDesCommandes()
{
    static const QStringList commandes{
        u"Ouvrir la barre"_s,
        u"Réglages"_s,
        u"Quitter Pimlet"_s,
        u"Rechercher les mises à jour"_s,
        u"Enregistrer mes fenêtres"_s,
        u"Ranger mes fenêtres"_s,
        u"Remettre mes fenêtres"_s,
        u"Enregistrer cet espace de travail"_s,
        u"Nouveau texte rapide"_s,
        u"Nouveau raccourci"_s,
        u"Ajouter un raccourci"_s,
        u"Ranger mon bureau"_s,
        u"Enregistrer la place de mes icônes"_s,
        u"Remettre mes icônes en place"_s,
        u"Vider la corbeille"_s,
        u"Afficher la corbeille"_s,
        u"Verrouiller l'écran"_s,
        u"Éjecter tous les disques"_s,
        u"Forcer à quitter"_s,
        u"Fermer la session"_s,
        u"Suspendre l'activité"_s,
        u"Lancer l'économiseur d'écran"_s,
        u"Mettre l'écran en veille"_s,
    };
    return commandes;
}

// Chaque commande de la barre et du menu s'écrit d'une seule façon par langue : le texte qui la nomme (son bouton,
// sa forme « maintenant », une phrase qui la cite entre guillemets) en montre les mots tels que son titre les écrit,
// points de suspension compris, seule la capitale de tête pouvant changer.
TEST(GardeTextes, ChaqueCommandeSEcritDUneSeuleFaconParLangue)
{
    const QStringList &commandes = titresDesCommandes();
    QStringList fautes;
    QStringList textes;
    ASSERT_NO_FATAL_FAILURE(releverSources(textes, fautes));
    const auto contient = [](const QString &texte, const QString &mots) {
        if (mots.isEmpty())
            return false;
        const QString reste = mots.mid(1);
        for (qsizetype i = texte.indexOf(reste, 1); i > 0; i = texte.indexOf(reste, i + 1)) {
            if (texte[i - 1].toLower() == mots[0].toLower())
                return true;
        }
        return false;
    };
    for (const QString &commande : commandes) {
        const QString suspendue = commande + u'…';
        ASSERT_TRUE(textes.contains(commande) || textes.contains(suspendue)) << commande.toStdString();
        for (const LangueInterface langue : toutesLesLangues) {
            const auto paquet = Localisation::paquetPour(langue);
            const QString titre = paquet->traduire(textes.contains(suspendue) ? suspendue : commande);
            const bool avecSuspension = titre.endsWith(u'…');
            const QString mots = avecSuspension ? titre.chopped(1).trimmed() : titre;
            for (const TexteMontre &texte : textesMontres(langue, textes)) {
                const QString &fr = texte.francais;
                const bool nomme = fr == commande || fr == suspendue || fr == commande + u" maintenant"_s ||
                                   fr.contains(u"« "_s + commande + u" »"_s) ||
                                   fr.contains(u"« "_s + suspendue + u" »"_s);
                if (!nomme)
                    continue;
                const bool cite = fr.contains(suspendue);
                if (!contient(texte.montre, cite && avecSuspension ? titre : mots))
                    fautes.append(u"%1 : « %2 » ne montre pas « %3 »"_s.arg(code(langue), texte.montre,
                                                                            cite && avecSuspension ? titre : mots));
            }
        }
    }
    EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString();
}

// Les textes que le code donne à un bouton : du kit (texte, ajout, menu), de la conversation, d'une carte, l'action
// d'une confirmation, le bouton d'un groupe ou d'une carte de touche.
QStringList textesDesBoutons()
{
    static const QRegularExpression bouton(
        uR"((\b(BoutonReglages|BoutonMenu|BoutonSecondaire)\s*\(\s*(LibelleAjout\s*\{\s*)?|\b(ActionAlerte|Bouton)(\s+\w+)?\s*\{\s*|\.(bouton|boutonRepli)\s*=\s*)Localisation::texte\s*\()"_s);
    QStringList textes;
    QDirIterator parcours(QString::fromUtf8(PIMLET_DOSSIER_SOURCES), {u"*.cpp"_s, u"*.h"_s}, QDir::Files,
                          QDirIterator::Subdirectories);
    while (parcours.hasNext()) {
        QFile fichier(parcours.next());
        if (!fichier.open(QIODevice::ReadOnly))
            continue;
        const CodeNettoye nettoye = nettoyer(QString::fromUtf8(fichier.readAll()));
        for (auto it = bouton.globalMatch(nettoye.recherche); it.hasNext();) {
            qsizetype position = it.next().capturedEnd();
            if (const auto texte = lireLitteraux(nettoye.code, position))
                textes.append(*texte);
        }
    }
    textes.removeDuplicates();
    return textes;
}

// Le mot qui s'écarte des capitales de titre de l'anglais, rien s'il n'y en a pas : chaque mot prend une capitale,
// sauf au milieu les articles, les conjonctions et les prépositions courtes ; le premier, le dernier et celui qui
// suit « : » en prennent toujours une. Une marque (%1) ou une citation (“%1”) compte pour un mot sans casse.
std::optional<QString> horsCapitalesDeTitre(const QString &texte)
{
    static const QSet<QString> petits{u"a"_s,   u"an"_s,  u"the"_s, u"and"_s, u"but"_s, u"or"_s,
                                      u"nor"_s, u"for"_s, u"of"_s,  u"on"_s,  u"in"_s,  u"to"_s,
                                      u"at"_s,  u"by"_s,  u"as"_s,  u"per"_s, u"via"_s};
    static const QRegularExpression citation(u"“[^”]*”|%L?[0-9]+"_s);
    QString sans = texte;
    sans.replace(citation, u"§"_s);
    if (sans.endsWith(u'…'))
        sans.chop(1);
    const QStringList mots = sans.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < mots.size(); ++i) {
        QString mot = mots.at(i);
        while (!mot.isEmpty() && !mot.front().isLetterOrNumber())
            mot.remove(0, 1);
        if (mot.isEmpty() || !mot.front().isLetter())
            continue;
        const bool bord = i == 0 || i == mots.size() - 1 || mots.at(i - 1).endsWith(u':');
        const bool petit = petits.contains(mot.toLower());
        if (bord || !petit ? mot.front().isLower() : mot.front().isUpper())
            return mots.at(i);
    }
    return std::nullopt;
}

TEST(GardeTextes, LesCapitalesDeTitreSeReconnaissent)
{
    for (const QString &juste : {u"Add a Rule"_s, u"Check for Updates…"_s, u"Force “%1” to Quit"_s, u"Switch to “%1”"_s,
                                 u"At Login: Restore “%1”"_s, u"Sign In"_s, u"Keep %1"_s, u"No, Ask Me"_s, u"OK"_s})
        EXPECT_EQ(horsCapitalesDeTitre(juste), std::nullopt) << juste.toStdString();
    const QList<std::pair<QString, QString>> fautes{{u"Save my windows now"_s, u"my"_s},
                                                    {u"Check For Updates…"_s, u"For"_s},
                                                    {u"At Login: restore “%1”"_s, u"restore"_s},
                                                    {u"Sign in"_s, u"in"_s},
                                                    {u"get Started"_s, u"get"_s}};
    for (const auto &[texte, mot] : fautes)
        EXPECT_EQ(horsCapitalesDeTitre(texte), mot) << texte.toStdString();
}

// Les commandes anglaises s'écrivent en capitales de titre, comme les guides de KDE et de GNOME les écrivent : les
// boutons du code, les commandes de la barre, celles du menu de l'icône et les touches que nomment les pieds de la
// barre. Les libellés et les descriptions restent en capitale de phrase.
TEST(GardeTextes, LesCommandesAnglaisesSontEnCapitalesDeTitre)
{
    QStringList commandes = textesDesBoutons();
    // Un bouton de chaque sorte au moins : sans eux, le relevé ne prouverait rien.
    for (const QString &vu : {u"Enregistrer mes fenêtres maintenant"_s, u"Ajouter une règle"_s, u"Réessayer"_s,
                              u"Oui, automatiquement"_s, u"Abandonner"_s, u"Rechercher les mises à jour…"_s})
        EXPECT_TRUE(commandes.contains(vu)) << vu.toStdString();
    QStringList textes;
    QStringList fautes;
    ASSERT_NO_FATAL_FAILURE(releverSources(textes, fautes));
    // « Lancer l'économiseur d'écran » décrit la commande « Économiseur d'écran » : une description.
    for (const QString &titre : titresDesCommandes()) {
        if (titre != u"Lancer l'économiseur d'écran"_s)
            commandes.append(textes.contains(titre + u'…') ? titre + u'…' : titre);
    }
    // Le menu de l'icône et les touches des pieds de la barre.
    commandes += QStringList{u"Réglages…"_s,
                             u"Autoriser l'Accessibilité pour ranger vos fenêtres…"_s,
                             u"Remettre « %1 »"_s,
                             u"Ne rien remettre"_s,
                             u"Au démarrage du Mac"_s,
                             u"Au démarrage du Mac : remettre « %1 »"_s,
                             u"Au démarrage du Mac : appliquer mes règles"_s,
                             u"Installer Pimlet %1…"_s,
                             u"Forcer « %1 » à quitter"_s,
                             u"Quitter %1"_s,
                             u"Éjecter « %1 »"_s,
                             u"Passer à « %1 »"_s,
                             u"Ouvrir"_s,
                             u"Copier"_s,
                             u"Coller"_s,
                             u"Remplacer"_s,
                             u"Enregistrer"_s,
                             u"Fermer"_s,
                             u"Revenir"_s,
                             u"Voir les pages"_s,
                             u"Retenir ou non"_s,
                             u"Afficher dans le Finder"_s,
                             u"Chercher"_s,
                             u"Lancer"_s,
                             u"Envoyer"_s};
    commandes.removeDuplicates();
    const auto anglais = Localisation::paquetPour(LangueInterface::en);
    for (const QString &commande : std::as_const(commandes)) {
        if (!textes.contains(commande)) {
            fautes.append(u"« %1 » n'est cherché nulle part"_s.arg(commande));
            continue;
        }
        const QString montre = anglais->traduire(commande);
        if (const auto mot = horsCapitalesDeTitre(montre))
            fautes.append(u"« %1 » → « %2 » : « %3 »"_s.arg(commande, montre, *mot));
    }
    EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString();
}

// Chaque chose que l'interface nomme a un seul mot par langue, celui de son onglet : tout texte dont la clé
// française la nomme montre ce mot, sous une des formes permises. La touche d'ouverture (le « raccourci » du
// Général) est une chose à part, et les raccourcis des autres programmes n'en sont aucune.
struct MotsDUneLangue
{
    LangueInterface langue;
    // Par chose, dans l'ordre de `chosesNommees` : les formes du mot, en expression.
    QStringList formes;
};

void PrintTo(const MotsDUneLangue &cas, std::ostream *flux)
{
    *flux << code(cas.langue).toStdString();
}

struct ChoseNommee
{
    QString nom;
    // Ce qui la nomme dans une clé française.
    QString motif;
};

const QList<ChoseNommee> &chosesNommees()
{
    static const QList<ChoseNommee> choses{
        {u"textes rapides"_s, u"textes? rapides?"_s},
        {u"raccourcis"_s, u"raccourcis?"_s},
        {u"touche d'ouverture"_s, u"raccourci"_s},
        {u"espaces de travail"_s, u"espaces? de travail"_s},
        {u"barre"_s, u"barre"_s},
        {u"pages web"_s, u"pages? web"_s},
        {u"compte"_s, u"compte(?! rendu)"_s},
        // Sans accent, ce sont des noms d'options ou de fichiers.
        {u"fenêtres"_s, u"fenêtres?"_s},
    };
    return choses;
}

// Les textes où « raccourci » est la touche d'ouverture.
const QSet<QString> &textesDeLaTouche()
{
    static const QSet<QString> textes{
        u"Appuyez une fois sur %1 : si la barre de Pimlet ne s'ouvre pas, choisissez un autre raccourci avec « %2 »."_s,
        u"Ce raccourci est déjà pris : pour l'instant, il n'ouvre pas Pimlet."_s,
        u"Ce raccourci est déjà pris : vous gardez %1."_s,
        u"Ce raccourci est partagé avec une autre fonction du Mac. Si la barre ne s'ouvre pas, choisissez-en un autre."_s,
        u"Changer le raccourci"_s,
        u"Choisissez une autre combinaison avec « Changer le raccourci »."_s,
        u"Le raccourci, la langue et ce que macOS doit autoriser."_s,
        u"Tapez le raccourci…"_s,
        u"Une fois libéré, choisissez-le de nouveau avec « Changer le raccourci »."_s,
        u"macOS a refusé ce raccourci."_s,
    };
    return textes;
}

// Les textes où « raccourci » est celui d'un autre programme ou du bureau.
const QSet<QString> &textesDesAutres()
{
    static const QSet<QString> textes{
        u"Autre application : changez ce raccourci dans ses propres réglages."_s,
        u"Raccourci de macOS : cliquez sur « %1 », puis sur « Raccourcis clavier… », et décochez celui qui utilise "
        u"ces touches."_s,
        u"Raccourci du bureau : désactivez celui qui utilise ces touches dans la configuration de votre gestionnaire "
        u"de fenêtres."_s,
        u"Sur certaines versions de macOS, ⌘Espace peut se libérer : cliquez sur « %1 » (panneau « Apple "
        u"Intelligence et Siri »), puis à la ligne « Raccourci clavier », choisissez « Désactivé »."_s,
        u"Une autre application ou un raccourci de macOS l'utilise déjà. Pour que Pimlet puisse s'en servir :"_s,
    };
    return textes;
}

// Un des mots, entier ; `avecTrait` : un trait d'union le coupe aussi (« Pimlet-Leiste »), sinon il le colle
// (« --raccourcis », une option, ne nomme rien).
QRegularExpression motEntier(const QString &formes, bool avecTrait = false)
{
    const QString bord = avecTrait ? u"\\w"_s : u"\\w-"_s;
    return QRegularExpression(uR"((?<![%1])(?:%2)(?![%1]))"_s.arg(bord, formes),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::UseUnicodePropertiesOption);
}

// Les clés françaises qui nomment la chose.
bool nomme(const ChoseNommee &chose, const QString &francais)
{
    if (!motEntier(chose.motif).match(francais).hasMatch())
        return false;
    if (chose.nom == u"raccourcis"_s)
        return !textesDeLaTouche().contains(francais) && !textesDesAutres().contains(francais);
    if (chose.nom == u"touche d'ouverture"_s)
        return textesDeLaTouche().contains(francais);
    return true;
}

TEST(GardeTextes, LesTextesDeLaToucheEtDesAutresSontDesTextesDesSources)
{
    QStringList fautes;
    QStringList textes;
    ASSERT_NO_FATAL_FAILURE(releverSources(textes, fautes));
    for (const QSet<QString> *liste : {&textesDeLaTouche(), &textesDesAutres()}) {
        for (const QString &texte : *liste) {
            if (!textes.contains(texte))
                fautes.append(u"« %1 » n'est cherché nulle part"_s.arg(texte));
        }
    }
    EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString();
}

class MotsDesChoses : public testing::TestWithParam<MotsDUneLangue>
{};

TEST_P(MotsDesChoses, ChaqueTexteQuiNommeUneChoseMontreSonMot)
{
    const auto &cas = GetParam();
    ASSERT_EQ(cas.formes.size(), chosesNommees().size());
    QStringList fautes;
    QStringList textes;
    ASSERT_NO_FATAL_FAILURE(releverSources(textes, fautes));
    const QList<TexteMontre> montres = textesMontres(cas.langue, textes);
    for (qsizetype i = 0; i < chosesNommees().size(); ++i) {
        const ChoseNommee &chose = chosesNommees().at(i);
        const QRegularExpression mot = motEntier(cas.formes.at(i), true);
        ASSERT_TRUE(mot.isValid()) << cas.formes.at(i).toStdString();
        int nommant = 0;
        for (const TexteMontre &texte : montres) {
            if (!nomme(chose, texte.francais))
                continue;
            ++nommant;
            if (!mot.match(texte.montre).hasMatch())
                fautes.append(u"%1 : « %2 » montre « %3 »"_s.arg(chose.nom, texte.francais, texte.montre));
        }
        EXPECT_GT(nommant, 0) << chose.nom.toStdString();
    }
    EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString();
}

// Dans l'ordre des choses : textes rapides, raccourcis, touche d'ouverture, espaces de travail, barre, pages web,
// compte, fenêtres. Les formes fléchies sont écrites une à une ; l'allemand et le néerlandais composent le mot
// des fenêtres (« Chatfenster », « vensterposities »).
INSTANTIATE_TEST_SUITE_P(
    Langues, MotsDesChoses,
    testing::Values(
        MotsDUneLangue{LangueInterface::fr,
                       {u"texte rapide|textes rapides"_s, u"raccourci|raccourcis"_s, u"raccourci"_s,
                        u"espace de travail|espaces de travail"_s, u"barre"_s, u"page web|pages web"_s, u"compte"_s,
                        u"fenêtre|fenêtres"_s}},
        MotsDUneLangue{LangueInterface::en,
                       {u"quick text|quick texts"_s, u"shortcut|shortcuts"_s, u"shortcut"_s, u"workspace|workspaces"_s,
                        u"bar"_s, u"web page|web pages"_s, u"account"_s, u"window|windows"_s}},
        MotsDUneLangue{LangueInterface::de,
                       {u"Schnelltext|Schnelltexte|Schnelltexten|Schnelltexts"_s,
                        u"Kurzbefehl|Kurzbefehle|Kurzbefehlen|Kurzbefehls"_s, u"Tastenkürzel"_s,
                        u"Arbeitsbereich|Arbeitsbereiche|Arbeitsbereichen|Arbeitsbereichs"_s, u"Leiste"_s,
                        u"Webseite|Webseiten"_s, u"Konto|Kontos|Kontositzung"_s, u"\\w*fenster\\w*"_s}},
        MotsDUneLangue{LangueInterface::es,
                       {u"texto rápido|textos rápidos"_s, u"atajo|atajos"_s, u"atajo"_s,
                        u"espacio de trabajo|espacios de trabajo"_s, u"barra"_s, u"página web|páginas web"_s,
                        u"cuenta"_s, u"ventana|ventanas"_s}},
        MotsDUneLangue{LangueInterface::it,
                       {u"testo rapido|testi rapidi"_s, u"abbreviazione|abbreviazioni"_s, u"scorciatoia"_s,
                        u"spazio di lavoro|spazi di lavoro"_s, u"barra"_s, u"pagina web|pagine web"_s, u"account"_s,
                        u"finestra|finestre"_s}},
        MotsDUneLangue{LangueInterface::nl,
                       {u"snelle tekst|snelle teksten"_s, u"snelkoppeling|snelkoppelingen"_s, u"sneltoets"_s,
                        u"werkruimte|werkruimtes"_s, u"balk"_s, u"webpagina|webpagina’s|webpagina's"_s,
                        u"account|accountsessie"_s, u"\\w*venster\\w*"_s}},
        MotsDUneLangue{LangueInterface::ptBR,
                       {u"texto rápido|textos rápidos"_s, u"atalho|atalhos"_s, u"atalho"_s,
                        u"espaço de trabalho|espaços de trabalho"_s, u"barra"_s, u"página da web|páginas da web"_s,
                        u"conta"_s, u"janela|janelas"_s}}));

} // namespace
