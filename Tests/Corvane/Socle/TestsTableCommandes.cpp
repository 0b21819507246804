// La table des commandes : quelle action part pour quel identifiant et quand `siExecutee` est appelée, l'ordre des
// places, les lignes qui dépendent du texte tapé, et une liste qui ne se refait que quand un propriétaire le demande.

#include "Corvane/Socle/TableCommandes.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

ElementCommande ligneTable(const QString &identifiant, const QString &titre)
{
    return {identifiant, titre, {}, u"gear"_s, {titre}};
}

QStringList identifiantsTable(const QList<ElementCommande> &lignes)
{
    QStringList ids;
    for (const ElementCommande &ligne : lignes)
        ids.append(ligne.identifiant);
    return ids;
}

// Une table où chaque action note ce qu'elle a reçu, et où chaque fin appelée se compte.
class TableEssayee : public testing::Test
{
protected:
    RemplacementLocalisation francais{LangueInterface::fr};
    TableCommandes table;
    QStringList faites;
    std::function<void()> finDeLaFamille;

    TableEssayee()
    {
        table.inscrire(u"bureau.remettre"_s, [this] { faites.append(u"remettre"_s); });
        table.inscrirePrefixe(u"bureau.ranger."_s,
                              [this](QStringView suite) { faites.append(u"tri "_s + suite.toString()); });
        // Un préfixe plus long gagne sur un plus court, un identifiant exact sur tout préfixe.
        table.inscrirePrefixe(u"bureau."_s,
                              [this](QStringView suite) { faites.append(u"bureau "_s + suite.toString()); });
        table.inscrire(u"bureau.ranger.special"_s, [this] { faites.append(u"spécial"_s); });
        table.inscrireFamille(u"systeme."_s, [this](const QString &identifiant, std::function<void()> fin) {
            faites.append(identifiant);
            finDeLaFamille = std::move(fin);
        });
    }

    // La fin se note comme une action : l'ordre des deux se lit dans `faites`.
    void executer(const QString &identifiant)
    {
        table.executer(identifiant, [this] { faites.append(u"fin"_s); });
    }
};

TEST_F(TableEssayee, ChaqueIdentifiantTrouveSonActionEtSaFin)
{
    struct Cas
    {
        QString identifiant;
        QStringList faites;
    };
    const QList<Cas> cas{
        {u"bureau.remettre"_s, {u"fin"_s, u"remettre"_s}},
        {u"bureau.ranger.nom"_s, {u"fin"_s, u"tri nom"_s}},
        {u"bureau.ranger."_s, {u"fin"_s, u"tri "_s}},
        {u"bureau.ranger.special"_s, {u"fin"_s, u"spécial"_s}},
        {u"bureau.autre"_s, {u"fin"_s, u"bureau autre"_s}},
        {u"bureau.remettre.plus"_s, {u"fin"_s, u"bureau remettre.plus"_s}},
        // Personne ne l'a inscrit : rien, et la fin tout de suite.
        {u"inconnu"_s, {u"fin"_s}},
        {u"Bureau.remettre"_s, {u"fin"_s}},
        // La famille dit elle-même quand elle est faite.
        {u"systeme.veille"_s, {u"systeme.veille"_s}},
    };
    for (const Cas &c : cas) {
        faites.clear();
        executer(c.identifiant);
        EXPECT_EQ(faites, c.faites) << c.identifiant.toStdString();
    }
    ASSERT_TRUE(finDeLaFamille);
    finDeLaFamille();
    EXPECT_EQ(faites, (QStringList{u"systeme.veille"_s, u"fin"_s}));
    // Sans fin donnée, rien ne casse.
    table.executer(u"inconnu"_s, {});
    table.executer(u"bureau.remettre"_s, {});
    EXPECT_EQ(faites.last(), u"remettre"_s);
}

TEST_F(TableEssayee, LesPlacesGardentLeurOrdreEtLeurPreparation)
{
    table.ajouter([] {
        return QList<ElementCommande>{ligneTable(u"a.1"_s, u"Un"_s), ligneTable(u"a.2"_s, u"Deux"_s)};
    });
    table.ajouter([] { return QList<ElementCommande>{}; });
    table.ajouter([] { return QList<ElementCommande>{ligneTable(u"b.1"_s, u"Trois"_s)}; });
    const TableCommandes::Liste &liste = table.lignes(u""_s);
    EXPECT_EQ(identifiantsTable(liste.lignes), (QStringList{u"a.1"_s, u"a.2"_s, u"b.1"_s}));
    ASSERT_EQ(liste.preparees.size(), 3);
    for (qsizetype i = 0; i < 3; ++i)
        EXPECT_EQ(liste.preparees[i].commande, liste.lignes[i]);
}

TEST_F(TableEssayee, LaListeNeSeRefaitQueQuandUnProprietaireLeDemande)
{
    int premieres = 0;
    int secondes = 0;
    QString titre = u"Avant"_s;
    const auto premiere = table.ajouter([&] {
        ++premieres;
        return QList<ElementCommande>{ligneTable(u"a"_s, titre)};
    });
    table.ajouter([&] {
        ++secondes;
        return QList<ElementCommande>{ligneTable(u"b"_s, u"Fixe"_s)};
    });
    const QList<ElementCommande> *lue = &table.lignes(u""_s).lignes;
    const auto donnees = lue->constData();
    QSignalSpy changements(&table, &TableCommandes::lignesChangees);
    for (int i = 0; i < 200; ++i)
        table.lignes(QString(i % 7, u'x'));
    EXPECT_EQ(premieres, 1);
    EXPECT_EQ(secondes, 1);
    EXPECT_EQ(table.fournitures(), 2);
    EXPECT_EQ(table.compositions(), 1);
    // La même liste, partagée : la barre la reconnaît sans la parcourir.
    EXPECT_EQ(table.lignes(u"y"_s).lignes.constData(), donnees);
    EXPECT_TRUE(changements.isEmpty());

    // Le propriétaire de la première place publie : elle seule est redemandée, une fois.
    titre = u"Après"_s;
    table.refaire(premiere);
    table.refaire(premiere);
    EXPECT_EQ(changements.size(), 1);
    EXPECT_EQ(table.lignes(u""_s).lignes.first().titre, u"Après"_s);
    table.lignes(u"z"_s);
    EXPECT_EQ(premieres, 2);
    EXPECT_EQ(secondes, 1);
    EXPECT_EQ(table.compositions(), 2);
    // Une place qui n'existe pas : rien.
    table.refaire(7);
    table.refaire(-1);
    EXPECT_EQ(changements.size(), 1);
}

TEST_F(TableEssayee, LaLangueQuiChangeRefaitChaquePlace)
{
    table.ajouter(
        [] { return QList<ElementCommande>{ligneTable(u"a"_s, Localisation::texte(u"Ranger mes fenêtres"))}; });
    EXPECT_EQ(table.lignes(u""_s).lignes.first().titre, u"Ranger mes fenêtres"_s);
    {
        RemplacementLocalisation anglais(LangueInterface::en);
        EXPECT_EQ(table.lignes(u""_s).lignes.first().titre, u"Arrange My Windows"_s);
        EXPECT_EQ(table.lignes(u"a"_s).lignes.first().titre, u"Arrange My Windows"_s);
        EXPECT_EQ(table.fournitures(), 2);
    }
    EXPECT_EQ(table.lignes(u""_s).lignes.first().titre, u"Ranger mes fenêtres"_s);
    EXPECT_EQ(table.fournitures(), 3);
}

TEST_F(TableEssayee, DesLignesSousConditionSeLisentQuandElleSeMetATenir)
{
    int lectures = 0;
    table.ajouter([] { return QList<ElementCommande>{ligneTable(u"avant"_s, u"Avant"_s)}; });
    table.ajouterSous([](QStringView saisie) { return saisie.startsWith(u"quit"); },
                      [&] {
                          ++lectures;
                          return QList<ElementCommande>{ligneTable(u"systeme.quitter.%1"_s.arg(lectures), u"Q"_s)};
                      });
    table.ajouter([] { return QList<ElementCommande>{ligneTable(u"apres"_s, u"Après"_s)}; });

    EXPECT_EQ(identifiantsTable(table.lignes(u"qui"_s).lignes), (QStringList{u"avant"_s, u"apres"_s}));
    EXPECT_EQ(lectures, 0);
    // À sa place, lue une fois tant que la condition tient.
    for (const QString &saisie : {u"quit"_s, u"quitt"_s, u"quitter"_s, u"quitter n"_s}) {
        EXPECT_EQ(identifiantsTable(table.lignes(saisie).lignes),
                  (QStringList{u"avant"_s, u"systeme.quitter.1"_s, u"apres"_s}))
            << saisie.toStdString();
    }
    EXPECT_EQ(lectures, 1);
    const int compositions = table.compositions();
    // Oubliée quand elle ne tient plus, relue la fois suivante.
    EXPECT_EQ(identifiantsTable(table.lignes(u"qu"_s).lignes), (QStringList{u"avant"_s, u"apres"_s}));
    EXPECT_EQ(identifiantsTable(table.lignes(u"quit"_s).lignes),
              (QStringList{u"avant"_s, u"systeme.quitter.2"_s, u"apres"_s}));
    EXPECT_EQ(lectures, 2);
    EXPECT_EQ(table.compositions(), compositions + 2);
}

TEST_F(TableEssayee, UneSurveillancePeutRefaireSansRelancerLaLecture)
{
    int etat = 0;
    int vu = 0;
    const auto place =
        table.ajouter([&] { return QList<ElementCommande>{ligneTable(u"etat.%1"_s.arg(etat), u"E"_s)}; });
    int surveillances = 0;
    QStringList saisiesVues;
    table.surveiller([&](QStringView saisie) {
        ++surveillances;
        saisiesVues.append(saisie.toString());
        if (etat != vu) {
            vu = etat;
            table.refaire(place);
        }
    });
    QSignalSpy changements(&table, &TableCommandes::lignesChangees);
    EXPECT_EQ(identifiantsTable(table.lignes(u""_s).lignes), QStringList{u"etat.0"_s});
    etat = 3;
    // Vu pendant la lecture : la liste lue le porte déjà, sans avis qui relancerait une lecture.
    EXPECT_EQ(identifiantsTable(table.lignes(u"x"_s).lignes), QStringList{u"etat.3"_s});
    EXPECT_TRUE(changements.isEmpty());
    EXPECT_EQ(surveillances, 2);
    EXPECT_EQ(saisiesVues, (QStringList{u""_s, u"x"_s}));
    EXPECT_EQ(table.fournitures(), 2);
}

} // namespace
