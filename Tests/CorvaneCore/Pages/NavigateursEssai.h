#pragma once

// Ce que partagent les essais des lecteurs de navigateurs : des dossiers de Chrome et de Safari
// fabriqués dans un dossier temporaire, leurs bases et leurs listes de favoris.

#include "CorvaneCore/Pages/Navigateurs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QVariant>

#include <plist/plist.h>
#include <sqlite3.h>

#include <cstdlib>
#include <ostream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane {
inline void PrintTo(const ElementPage &page, std::ostream *flux)
{
    *flux << qPrintable(page.url.texte()) << " « " << qPrintable(page.titre) << " » " << page.visites << "/"
          << page.saisies << (page.favori ? " favori " : " ")
          << (page.derniereVisite ? qPrintable(page.derniereVisite->toString(Qt::ISODateWithMs)) : "sans date");
}
inline void PrintTo(const EtatNavigateur &etat, std::ostream *flux)
{
    static const char *noms[] = {"lu", "coupe", "absent", "accesRefuse", "illisible"};
    *flux << noms[static_cast<int>(etat.cas)];
    if (etat.cas == EtatNavigateur::Cas::lu)
        *flux << "(" << etat.pages << " pages, " << etat.profils << " profils)";
}
} // namespace corvane

namespace essais {

using namespace Qt::StringLiterals;
using namespace corvane;
using Cas = EtatNavigateur::Cas;

inline const QDateTime maintenant = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

inline qint64 tempsChrome(const QDateTime &date)
{
    return (date.toMSecsSinceEpoch() + 11'644'473'600'000) * 1000;
}

inline double tempsSafari(const QDateTime &date)
{
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0 - 978'307'200.0;
}

inline ElementPage page(const QString &url, const QString &titre, qint64 visites, qint64 saisies,
                        std::optional<QDateTime> date, bool favori)
{
    return ElementPage(*Adresse::analyser(url), titre, visites, saisies, date, favori);
}

inline QStringList adresses(const QList<ElementPage> &pages)
{
    QStringList textes;
    for (const ElementPage &p : pages)
        textes.append(p.url.texte());
    return textes;
}

inline void ecrire(const QString &chemin, const QByteArray &octets)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(chemin).path()));
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    ASSERT_EQ(fichier.write(octets), octets.size());
}

// Une connexion de fabrication des bases d'essai ; une valeur nulle se lie comme NULL.
class Base
{
public:
    explicit Base(const QString &chemin)
    {
        QDir().mkpath(QFileInfo(chemin).path());
        EXPECT_EQ(sqlite3_open(QFile::encodeName(chemin).constData(), &base_), SQLITE_OK);
    }
    ~Base() { sqlite3_close(base_); }
    Base(const Base &) = delete;
    Base &operator=(const Base &) = delete;

    void executer(const char *sql, const QVariantList &valeurs = {}) const
    {
        sqlite3_stmt *requete = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(base_, sql, -1, &requete, nullptr), SQLITE_OK) << sqlite3_errmsg(base_);
        for (int i = 0; i < valeurs.size(); ++i) {
            const QVariant &valeur = valeurs[i];
            if (valeur.isNull())
                sqlite3_bind_null(requete, i + 1);
            else if (valeur.typeId() == QMetaType::QString)
                sqlite3_bind_text(requete, i + 1, valeur.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            else if (valeur.typeId() == QMetaType::Double)
                sqlite3_bind_double(requete, i + 1, valeur.toDouble());
            else
                sqlite3_bind_int64(requete, i + 1, valeur.toLongLong());
        }
        int resultat;
        while ((resultat = sqlite3_step(requete)) == SQLITE_ROW) {
        }
        sqlite3_finalize(requete);
        ASSERT_EQ(resultat, SQLITE_DONE) << sqlite3_errmsg(base_);
    }

private:
    sqlite3 *base_ = nullptr;
};

// Chrome.

struct VisiteChrome
{
    std::optional<QString> url;
    std::optional<QString> titre;
    qint64 visites = 0;
    qint64 saisies = 0;
    qint64 temps = 0;
    bool cachee = false;
};

inline void schemaChrome(const Base &base)
{
    base.executer("CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT, url LONGVARCHAR, title LONGVARCHAR, "
                  "visit_count INTEGER DEFAULT 0 NOT NULL, typed_count INTEGER DEFAULT 0 NOT NULL, "
                  "last_visit_time INTEGER NOT NULL, hidden INTEGER DEFAULT 0 NOT NULL)");
}

inline void insererChrome(const Base &base, const QList<VisiteChrome> &visites)
{
    base.executer("BEGIN");
    for (const VisiteChrome &v : visites) {
        base.executer("INSERT INTO urls(url, title, visit_count, typed_count, last_visit_time, hidden) "
                      "VALUES(?, ?, ?, ?, ?, ?)",
                      {v.url ? QVariant(*v.url) : QVariant(), v.titre ? QVariant(*v.titre) : QVariant(), v.visites,
                       v.saisies, v.temps, v.cachee ? 1 : 0});
    }
    base.executer("COMMIT");
}

inline void historiqueChrome(const QString &chemin, const QList<VisiteChrome> &visites)
{
    const Base base(chemin);
    schemaChrome(base);
    insererChrome(base, visites);
}

inline QJsonObject favori(const QString &url, const QString &nom, const QJsonValue &dateUtilise = QJsonValue())
{
    QJsonObject noeud{{u"type"_s, u"url"_s}, {u"url"_s, url}, {u"name"_s, nom}};
    if (!dateUtilise.isNull())
        noeud.insert(u"date_last_used"_s, dateUtilise);
    return noeud;
}

inline QJsonObject dossierFavoris(const QString &nom, const QJsonArray &enfants)
{
    return {{u"type"_s, u"folder"_s}, {u"name"_s, nom}, {u"children"_s, enfants}};
}

inline QByteArray favorisChrome(const QJsonArray &barre, const QJsonArray &autres = {})
{
    const QJsonObject racines{{u"bookmark_bar"_s, dossierFavoris(u"Barre"_s, barre)},
                              {u"other"_s, dossierFavoris(u"Autres"_s, autres)},
                              {u"sync_transaction_version"_s, u"7"_s}};
    return QJsonDocument(QJsonObject{{u"roots"_s, racines}, {u"version"_s, 1}}).toJson();
}

inline QByteArray etatLocal(const QStringList &noms)
{
    QJsonObject cache;
    for (const QString &nom : noms)
        cache.insert(nom, QJsonObject{{u"name"_s, nom}});
    return QJsonDocument(QJsonObject{{u"profile"_s, QJsonObject{{u"info_cache"_s, cache}}}}).toJson();
}

// Safari.

inline plist_t feuille(const char *url, const char *titre)
{
    plist_t noeud = plist_new_dict();
    plist_dict_set_item(noeud, "WebBookmarkType", plist_new_string("WebBookmarkTypeLeaf"));
    plist_dict_set_item(noeud, "URLString", plist_new_string(url));
    if (titre) {
        plist_t uri = plist_new_dict();
        plist_dict_set_item(uri, "title", plist_new_string(titre));
        plist_dict_set_item(noeud, "URIDictionary", uri);
    }
    return noeud;
}

inline plist_t listeFavoris(const char *titre, std::initializer_list<plist_t> enfants)
{
    plist_t noeud = plist_new_dict();
    plist_dict_set_item(noeud, "WebBookmarkType", plist_new_string("WebBookmarkTypeList"));
    if (titre)
        plist_dict_set_item(noeud, "Title", plist_new_string(titre));
    plist_t tableau = plist_new_array();
    for (plist_t enfant : enfants)
        plist_array_append_item(tableau, enfant);
    plist_dict_set_item(noeud, "Children", tableau);
    return noeud;
}

// Écrit la liste puis la libère.
inline void ecrireListe(const QString &chemin, plist_t racine, bool binaire = true)
{
    char *octets = nullptr;
    uint32_t longueur = 0;
    if (binaire)
        plist_to_bin(racine, &octets, &longueur);
    else
        plist_to_xml(racine, &octets, &longueur);
    plist_free(racine);
    ASSERT_TRUE(octets);
    ecrire(chemin, QByteArray(octets, longueur));
    free(octets);
}

struct VisiteSafari
{
    double temps;
    std::optional<QString> titre;
};

struct ElementSafari
{
    QString url;
    qint64 visites;
    QList<VisiteSafari> visitesFaites;
};

inline void schemaSafari(const Base &base)
{
    base.executer("CREATE TABLE history_items(id INTEGER PRIMARY KEY AUTOINCREMENT, url TEXT NOT NULL UNIQUE, "
                  "visit_count INTEGER NOT NULL DEFAULT 0)");
    base.executer("CREATE TABLE history_visits(id INTEGER PRIMARY KEY AUTOINCREMENT, history_item INTEGER NOT NULL, "
                  "visit_time REAL NOT NULL, title TEXT)");
}

inline void historiqueSafari(const QString &chemin, const QList<ElementSafari> &elements)
{
    const Base base(chemin);
    schemaSafari(base);
    base.executer("BEGIN");
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const ElementSafari &e = elements[i];
        base.executer("INSERT INTO history_items(id, url, visit_count) VALUES(?, ?, ?)", {i + 1, e.url, e.visites});
        for (const VisiteSafari &v : e.visitesFaites) {
            base.executer("INSERT INTO history_visits(history_item, visit_time, title) VALUES(?, ?, ?)",
                          {i + 1, v.temps, v.titre ? QVariant(*v.titre) : QVariant()});
        }
    }
    base.executer("COMMIT");
}

// Lance `action` dans un fils qui, sous root, a renoncé à ses privilèges ; rend son code de sortie.
template <typename Action>
int sansPrivileges(Action action)
{
    const pid_t fils = ::fork();
    if (fils == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        ::_exit(action());
    }
    int statut = 0;
    if (::waitpid(fils, &statut, 0) != fils || !WIFEXITED(statut))
        return -1;
    return WEXITSTATUS(statut);
}

inline void interdire(const QString &chemin)
{
    ASSERT_EQ(::chmod(QFile::encodeName(chemin).constData(), 0), 0);
}

class LectureNavigateurs : public testing::Test
{
protected:
    QTemporaryDir dossier;
    QString chrome = dossier.filePath(u"chrome"_s);
    QString safari = dossier.filePath(u"safari"_s);

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(chrome));
        ASSERT_TRUE(QDir().mkpath(safari));
    }

    QString dansChrome(const QString &chemin) const { return chrome + u'/' + chemin; }
    QString dansSafari(const QString &chemin) const { return safari + u'/' + chemin; }

    // Les dossiers du chemin deviennent traversables par l'utilisateur sans privilèges.
    void ouvrirLesDossiers() const
    {
        for (const QString &d : {dossier.path(), chrome, safari, dansChrome(u"Default"_s)})
            ::chmod(QFile::encodeName(d).constData(), 0755);
    }
};

} // namespace essais
