#include "CorvaneCore/Applis/CatalogueApplis.h"

#include "CorvaneCore/Lecture/Lecture.h"
#include "CorvaneCore/Lecture/ListesProprietes.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QVariantList>

#include <plist/plist.h>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Les extensions des dossiers que le bureau d'Apple montre comme un seul fichier.
const QSet<QString> &extensionsDePaquets()
{
    static const QSet<QString> extensions{u"app"_s,         u"bundle"_s,     u"framework"_s, u"plugin"_s,
                                          u"kext"_s,        u"appex"_s,      u"xpc"_s,       u"prefpane"_s,
                                          u"saver"_s,       u"pkg"_s,        u"mpkg"_s,      u"rtfd"_s,
                                          u"qlgenerator"_s, u"mdimporter"_s, u"wdgt"_s,      u"component"_s};
    return extensions;
}

QString dernierComposant(const QString &chemin)
{
    QStringView vue(chemin);
    while (vue.size() > 1 && vue.endsWith(u'/'))
        vue.chop(1);
    return vue.mid(vue.lastIndexOf(u'/') + 1).toString();
}

// L'extension d'un nom : après le dernier point, pas pour un nom qui commence par son seul point.
QString extension(const QString &nom)
{
    const qsizetype point = nom.lastIndexOf(u'.');
    return point > 0 ? nom.mid(point + 1) : QString();
}

QString sansExtension(const QString &nom)
{
    const qsizetype point = nom.lastIndexOf(u'.');
    return point > 0 ? nom.left(point) : nom;
}

// Les fichiers lus viennent des applications installées : on n'en lit qu'une taille raisonnable.
constexpr qint64 tailleMaximale = 8 << 20;
// Les listes de propriétés sont parcourues sans jamais descendre plus bas.
constexpr int profondeurMaximale = 32;

std::optional<QByteArray> lireFichier(const QString &chemin)
{
    Lecture<QByteArray> lue = LecteurFichiers::lire(chemin, tailleMaximale);
    if (auto *octets = std::get_if<QByteArray>(&lue))
        return std::move(*octets);
    return std::nullopt;
}

// --- Listes de propriétés binaires et XML (libplist) ---

QString texteC(char *texte)
{
    QString resultat = QString::fromUtf8(texte);
    std::free(texte);
    return resultat;
}

QVariant valeurPlist(plist_t noeud, int profondeur)
{
    if (profondeur > profondeurMaximale)
        return {};
    switch (plist_get_node_type(noeud)) {
    case PLIST_STRING: {
        char *texte = nullptr;
        plist_get_string_val(noeud, &texte);
        return texte ? texteC(texte) : QString();
    }
    case PLIST_BOOLEAN: {
        uint8_t valeur = 0;
        plist_get_bool_val(noeud, &valeur);
        return valeur != 0;
    }
    case PLIST_UINT: {
        uint64_t valeur = 0;
        plist_get_uint_val(noeud, &valeur);
        return QVariant::fromValue<quint64>(valeur);
    }
    case PLIST_REAL: {
        double valeur = 0;
        plist_get_real_val(noeud, &valeur);
        return valeur;
    }
    case PLIST_DATA: {
        char *donnees = nullptr;
        uint64_t longueur = 0;
        plist_get_data_val(noeud, &donnees, &longueur);
        QByteArray octets(donnees, static_cast<qsizetype>(longueur));
        std::free(donnees);
        return octets;
    }
    case PLIST_ARRAY: {
        QVariantList liste;
        const uint32_t taille = plist_array_get_size(noeud);
        for (uint32_t i = 0; i < taille; ++i)
            liste.append(valeurPlist(plist_array_get_item(noeud, i), profondeur + 1));
        return liste;
    }
    case PLIST_DICT: {
        QVariantMap dictionnaire;
        plist_dict_iter iterateur = nullptr;
        plist_dict_new_iter(noeud, &iterateur);
        while (iterateur) {
            char *cle = nullptr;
            plist_t valeur = nullptr;
            plist_dict_next_item(noeud, iterateur, &cle, &valeur);
            if (!cle)
                break;
            const QString nom = texteC(cle);
            if (valeur)
                dictionnaire.insert(nom, valeurPlist(valeur, profondeur + 1));
        }
        std::free(iterateur);
        return dictionnaire;
    }
    default:
        // Dates, identifiants d'archives : rien ici ne les lit.
        return {};
    }
}

std::optional<QVariantMap> dictionnairePlist(const QByteArray &octets, bool binaire)
{
    if (!ListesProprietes::sure(octets))
        return std::nullopt;
    plist_t racine = nullptr;
    if (binaire)
        plist_from_bin(octets.constData(), static_cast<uint32_t>(octets.size()), &racine);
    else
        plist_from_xml(octets.constData(), static_cast<uint32_t>(octets.size()), &racine);
    const ListesProprietes::Arbre garde(racine);
    if (!racine || plist_get_node_type(racine) != PLIST_DICT)
        return std::nullopt;
    return valeurPlist(racine, 0).toMap();
}

// --- Fichiers de chaînes (« "clé" = "valeur"; ») ---

class LecteurChaines
{
public:
    explicit LecteurChaines(QStringView texte)
        : texte_(texte)
    {}

    std::optional<QVariantMap> lire()
    {
        QVariantMap resultat;
        sauterBlancs();
        const bool accolades = pos_ < texte_.size() && texte_[pos_] == u'{';
        if (accolades)
            ++pos_;
        while (true) {
            sauterBlancs();
            if (pos_ >= texte_.size()) {
                // Un commentaire ouvert jusqu'au bout, ou une accolade jamais fermée : le fichier est tronqué.
                if (accolades || erreur_)
                    return std::nullopt;
                return resultat;
            }
            if (accolades && texte_[pos_] == u'}') {
                ++pos_;
                sauterBlancs();
                return pos_ == texte_.size() ? std::optional(resultat) : std::nullopt;
            }
            const auto cle = jeton();
            if (!cle)
                return std::nullopt;
            sauterBlancs();
            if (pos_ < texte_.size() && texte_[pos_] == u';') {
                // « "clé"; » : la valeur est la clé elle-même.
                ++pos_;
                resultat.insert(*cle, *cle);
                continue;
            }
            if (pos_ >= texte_.size() || texte_[pos_] != u'=')
                return std::nullopt;
            ++pos_;
            sauterBlancs();
            const auto valeur = jeton();
            if (!valeur)
                return std::nullopt;
            sauterBlancs();
            if (pos_ >= texte_.size() || texte_[pos_] != u';')
                return std::nullopt;
            ++pos_;
            resultat.insert(*cle, *valeur);
        }
    }

private:
    void sauterBlancs()
    {
        while (pos_ < texte_.size()) {
            const QChar c = texte_[pos_];
            if (c.isSpace()) {
                ++pos_;
            } else if (texte_.mid(pos_).startsWith(u"//")) {
                while (pos_ < texte_.size() && texte_[pos_] != u'\n')
                    ++pos_;
            } else if (texte_.mid(pos_).startsWith(u"/*")) {
                const qsizetype fin = texte_.indexOf(u"*/", pos_ + 2);
                if (fin < 0) {
                    erreur_ = true;
                    pos_ = texte_.size();
                    return;
                }
                pos_ = fin + 2;
            } else {
                return;
            }
        }
    }

    static int valeurHexa(QChar c)
    {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return u - u'0';
        if (u >= u'a' && u <= u'f')
            return u - u'a' + 10;
        if (u >= u'A' && u <= u'F')
            return u - u'A' + 10;
        return -1;
    }

    static bool caractereNu(QChar c)
    {
        return (c.unicode() < 128 && c.isLetterOrNumber()) || QStringView(u"_$+/:.-").contains(c);
    }

    std::optional<QString> jeton()
    {
        if (pos_ >= texte_.size())
            return std::nullopt;
        if (texte_[pos_] != u'"') {
            const qsizetype debut = pos_;
            while (pos_ < texte_.size() && caractereNu(texte_[pos_]))
                ++pos_;
            if (pos_ == debut)
                return std::nullopt;
            return texte_.mid(debut, pos_ - debut).toString();
        }
        ++pos_;
        QString resultat;
        while (pos_ < texte_.size()) {
            const QChar c = texte_[pos_++];
            if (c == u'"')
                return resultat;
            if (c != u'\\') {
                resultat.append(c);
                continue;
            }
            if (pos_ >= texte_.size())
                return std::nullopt;
            const QChar echappe = texte_[pos_++];
            switch (echappe.unicode()) {
            case 'n':
                resultat.append(u'\n');
                break;
            case 't':
                resultat.append(u'\t');
                break;
            case 'r':
                resultat.append(u'\r');
                break;
            case 'a':
                resultat.append(u'\a');
                break;
            case 'b':
                resultat.append(u'\b');
                break;
            case 'f':
                resultat.append(u'\f');
                break;
            case 'v':
                resultat.append(u'\v');
                break;
            case 'U':
            case 'u': {
                char16_t code = 0;
                int chiffres = 0;
                for (; chiffres < 4 && pos_ < texte_.size(); ++chiffres, ++pos_) {
                    const int chiffre = valeurHexa(texte_[pos_]);
                    if (chiffre < 0)
                        break;
                    code = static_cast<char16_t>(code * 16 + chiffre);
                }
                if (chiffres == 0)
                    return std::nullopt;
                resultat.append(QChar(code));
                break;
            }
            default:
                if (echappe >= u'0' && echappe <= u'7') {
                    int code = echappe.unicode() - '0';
                    for (int i = 0; i < 2 && pos_ < texte_.size() && texte_[pos_] >= u'0' && texte_[pos_] <= u'7'; ++i)
                        code = code * 8 + (texte_[pos_++].unicode() - '0');
                    resultat.append(QChar(static_cast<char16_t>(code)));
                } else {
                    resultat.append(echappe);
                }
            }
        }
        return std::nullopt;
    }

    QStringView texte_;
    qsizetype pos_ = 0;
    bool erreur_ = false;
};

std::optional<QString> decoderTexte(const QByteArray &octets)
{
    auto decoder = [](QStringConverter::Encoding encodage, QByteArrayView donnees) -> std::optional<QString> {
        QStringDecoder decodeur(encodage, QStringDecoder::Flag::Stateless);
        QString texte = decodeur.decode(donnees);
        if (decodeur.hasError())
            return std::nullopt;
        return texte;
    };
    const QByteArrayView vue(octets);
    if (vue.startsWith("\xFF\xFE"))
        return decoder(QStringConverter::Utf16LE, vue.sliced(2));
    if (vue.startsWith("\xFE\xFF"))
        return decoder(QStringConverter::Utf16BE, vue.sliced(2));
    if (vue.startsWith("\xEF\xBB\xBF"))
        return decoder(QStringConverter::Utf8, vue.sliced(3));
    return decoder(QStringConverter::Utf8, vue);
}

std::optional<QVariantMap> lireDictionnaire(const QString &chemin)
{
    const auto octets = lireFichier(chemin);
    if (!octets)
        return std::nullopt;
    return CatalogueApplis::dictionnaire(*octets);
}

} // namespace

// --- Gestionnaire par défaut ---

std::optional<QStringList> GestionnaireFichiers::contenu(const QString &dossier) const
{
    DIR *flux = opendir(QFile::encodeName(dossier).constData());
    if (!flux)
        return std::nullopt;
    QStringList chemins;
    const QString prefixe = dossier.endsWith(u'/') ? dossier : dossier + u'/';
    while (const dirent *entree = readdir(flux)) {
        const QString nom = QFile::decodeName(entree->d_name);
        if (nom == u"."_s || nom == u".."_s)
            continue;
        chemins.append(prefixe + nom);
    }
    closedir(flux);
    return chemins;
}

std::optional<GestionnaireFichiers::Proprietes> GestionnaireFichiers::proprietes(const QString &chemin) const
{
    struct stat etat
    {};
    if (lstat(QFile::encodeName(chemin).constData(), &etat) != 0)
        return std::nullopt;
    Proprietes resultat;
    resultat.dossier = S_ISDIR(etat.st_mode);
    resultat.paquet = resultat.dossier && extensionsDePaquets().contains(extension(dernierComposant(chemin)).toLower());
    return resultat;
}

bool GestionnaireFichiers::existe(const QString &chemin) const
{
    return QFileInfo::exists(chemin);
}

QString GestionnaireFichiers::nomAffiche(const QString &chemin) const
{
    return dernierComposant(chemin);
}

QString GestionnaireFichiers::cheminReel(const QString &chemin) const
{
    const QString reel = QFileInfo(chemin).canonicalFilePath();
    return reel.isEmpty() ? chemin : reel;
}

const GestionnaireFichiers &GestionnaireFichiers::parDefaut()
{
    static const GestionnaireFichiers gestionnaire;
    return gestionnaire;
}

// --- Catalogue ---

namespace CatalogueApplis {

QStringList dossiersParDefaut(const QString &maison)
{
    const QString dossierMaison = maison.endsWith(u'/') ? maison.chopped(1) : maison;
    return {u"/Applications"_s, u"/System/Applications"_s, dossierMaison + u"/Applications"_s};
}

const QStringList &applisSupplementaires()
{
    static const QStringList applis{u"/System/Library/CoreServices/Finder.app"_s};
    return applis;
}

const QHash<QString, QString> &anciensNomsLproj()
{
    static const QHash<QString, QString> noms{
        {u"fr"_s, u"French"_s},  {u"en"_s, u"English"_s}, {u"es"_s, u"Spanish"_s},  {u"de"_s, u"German"_s},
        {u"it"_s, u"Italian"_s}, {u"nl"_s, u"Dutch"_s},   {u"pt-BR"_s, u"pt_BR"_s},
    };
    return noms;
}

QList<ElementAppli> lister(const QStringList &dossiers, const QStringList &supplementaires,
                           const QString &langueInterface, const GestionnaireFichiers &gestionnaire)
{
    QStringList trouvees;
    for (const QString &dossier : dossiers)
        trouvees.append(applications(dossier, 0, gestionnaire));
    for (const QString &appli : supplementaires) {
        if (gestionnaire.existe(appli))
            trouvees.append(appli);
    }
    QList<ElementAppli> resultat;
    QSet<QString> vues;
    for (const QString &appli : std::as_const(trouvees)) {
        const QString reel = gestionnaire.cheminReel(appli);
        if (vues.contains(reel))
            continue;
        vues.insert(reel);
        resultat.append(element(appli, langueInterface, gestionnaire));
    }
    return resultat;
}

QStringList applications(const QString &sous, int profondeur, const GestionnaireFichiers &gestionnaire)
{
    const auto entrees = gestionnaire.contenu(sous);
    if (!entrees)
        return {};
    QStringList trouvees;
    for (const QString &entree : *entrees) {
        const QString nom = dernierComposant(entree);
        if (nom.startsWith(u'.'))
            continue;
        if (extension(nom) == u"app"_s) {
            trouvees.append(entree);
            continue;
        }
        if (profondeur > 0)
            continue;
        const auto proprietes = gestionnaire.proprietes(entree);
        if (proprietes && proprietes->dossier && !proprietes->paquet)
            trouvees.append(applications(entree, profondeur + 1, gestionnaire));
    }
    return trouvees;
}

ElementAppli element(const QString &pour, const QString &langueInterface, const GestionnaireFichiers &gestionnaire)
{
    NomsAppli noms;
    noms.fichier = sansExtension(dernierComposant(pour));
    noms.affiche = gestionnaire.nomAffiche(pour);
    if (noms.affiche.endsWith(u".app"_s))
        noms.affiche.chop(4);
    noms.traduit = nomTraduit(pour, langueInterface);
    noms.anglais = nomTraduit(pour, u"en"_s);
    return composer(Adresse::depuisChemin(pour), noms);
}

ElementAppli composer(const Adresse &url, const NomsAppli &noms)
{
    ElementAppli appli;
    appli.url = url;
    appli.titre = noms.traduit.value_or(noms.affiche);
    for (const std::optional<QString> &nom :
         {std::optional(appli.titre), std::optional(noms.affiche), std::optional(noms.fichier), noms.anglais}) {
        if (nom && !appli.noms.contains(*nom))
            appli.noms.append(*nom);
    }
    return appli;
}

std::optional<QString> nomAffiche(const QVariantMap &dictionnaire)
{
    QVariant valeur = dictionnaire.value(u"CFBundleDisplayName"_s);
    if (valeur.typeId() != QMetaType::QString)
        valeur = dictionnaire.value(u"CFBundleName"_s);
    if (valeur.typeId() != QMetaType::QString)
        return std::nullopt;
    QString nom = valeur.toString();
    QStringView rogne(nom);
    while (!rogne.isEmpty() && (rogne.front() == u' ' || rogne.front() == u'\t'))
        rogne = rogne.sliced(1);
    while (!rogne.isEmpty() && (rogne.back() == u' ' || rogne.back() == u'\t'))
        rogne.chop(1);
    if (rogne.isEmpty())
        return std::nullopt;
    return nom;
}

std::optional<QString> nomTraduit(const QString &appli, const QString &langue)
{
    const QString ressources = appli + u"/Contents/Resources/"_s;
    QString soulignee = langue;
    soulignee.replace(u'-', u'_');

    if (const auto table = lireDictionnaire(ressources + u"InfoPlist.loctable"_s)) {
        for (const QString &cle : {langue, soulignee, langue.left(2)}) {
            const QVariant valeur = table->value(cle);
            if (valeur.typeId() != QMetaType::QVariantMap)
                continue;
            if (auto nom = nomAffiche(valeur.toMap()))
                return nom;
        }
    }

    QStringList dossiers{langue, soulignee};
    if (const auto ancien = anciensNomsLproj().constFind(langue); ancien != anciensNomsLproj().cend())
        dossiers.append(*ancien);
    for (const QString &dossier : std::as_const(dossiers)) {
        const auto chaines = lireDictionnaire(ressources + dossier + u".lproj/InfoPlist.strings"_s);
        if (!chaines)
            continue;
        if (auto nom = nomAffiche(*chaines))
            return nom;
    }
    return std::nullopt;
}

std::optional<QVariantMap> dictionnaire(const QByteArray &octets)
{
    if (octets.startsWith("bplist"))
        return dictionnairePlist(octets, true);
    QByteArrayView debut(octets);
    if (debut.startsWith("\xEF\xBB\xBF"))
        debut = debut.sliced(3);
    debut = debut.trimmed();
    if (debut.startsWith("<?xml") || debut.startsWith("<!DOCTYPE") || debut.startsWith("<plist"))
        return dictionnairePlist(octets, false);
    const auto texte = decoderTexte(octets);
    if (!texte)
        return std::nullopt;
    return LecteurChaines(*texte).lire();
}

} // namespace CatalogueApplis

namespace OuverturesAppli {

OuvertureAppli pour(const std::optional<QString> &identifiant, const std::optional<QString> &identifiantPimlet)
{
    if (!identifiant || !identifiantPimlet)
        return OuvertureAppli::appli;
    return identifiant->compare(*identifiantPimlet, Qt::CaseInsensitive) == 0 ? OuvertureAppli::reglagesDePimlet
                                                                              : OuvertureAppli::appli;
}

} // namespace OuverturesAppli
} // namespace corvane
