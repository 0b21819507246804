// Le programme assemblé sur un bureau X avec un gestionnaire de fenêtres : « Nouveau raccourci » choisi dans la
// barre ouvre la fiche en feuille sur la fenêtre des réglages ; un mot et une adresse de recherche tapés au
// clavier, puis Entrée, l'enregistrent, et la barre l'ouvre aussitôt.

#include "commun/Patience.h"
#include "commun/ServeurX.h"

#include "Corvane/Application/Delegue.h"
#include "Corvane/Applis/SourceApplis.h"
#include "Corvane/Pages/SourcePagesWeb.h"
#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/Reglages/Kit/ChampReglages.h"
#include "Corvane/Reglages/Raccourcis/FicheRaccourci.h"
#include "Corvane/Reglages/Raccourcis/VueReglagesRaccourcis.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/EspaceTravailSimule.h"
#include "Plateforme/Systeme.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

class FicheRaccourciSurX : public SurServeurXEtXdotool
{
protected:
    void SetUp() override
    {
        SurServeurXEtXdotool::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(serveur().demarrerGestionnaire()) << "openbox ne démarre pas";
        systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
        Delegue::Parametres parametres;
        parametres.serviceCle = u"fr.pimlet.Pimlet"_s;
        parametres.dossierRaccourcis = dossier.path();
        parametres.fichierFenetres = dossier.filePath(u"fenetres.json"_s);
        delegue = std::make_unique<Delegue>(systeme, preferences, parametres);
        ServeurX::rattraper();
    }

    void TearDown() override
    {
        if (delegue) {
            borne::attendreQue(
                [this] { return !delegue->applis().lectureEnCours() && !delegue->pagesWeb().lectureEnCours(); });
        }
        delegue.reset();
        ServeurX::rattraper();
    }

    // La fiche ouverte en feuille, nulle tant qu'il n'y en a pas.
    static FicheRaccourci *ficheOuverte()
    {
        for (QWidget *fenetre : QApplication::topLevelWidgets()) {
            auto *feuille = qobject_cast<QDialog *>(fenetre);
            if (feuille && feuille->isVisible()) {
                if (auto *fiche = feuille->findChild<FicheRaccourci *>())
                    return fiche;
            }
        }
        return nullptr;
    }

    // Une propriété X de la fenêtre, telle que xprop l'écrit.
    QString propriete(const QWidget &fenetre, const QString &nom) const
    {
        return QString::fromUtf8(
            serveur().executer(u"xprop"_s, {u"-id"_s, QString::number(fenetre.winId()), nom}).sortie);
    }

    // Ce qui, dans la fiche, n'a pas la place qu'il demande : un contrôle montré coupé par le bas de la fiche ou
    // plus bas que sa hauteur minimale. Rien quand tout tient.
    static std::optional<QString> coupe(const FicheRaccourci &fiche)
    {
        for (const QWidget *enfant : fiche.findChildren<QWidget *>()) {
            if (!enfant->isVisibleTo(&fiche) || enfant->inherits("QMenu"))
                continue;
            const QRect dansLaFiche(enfant->mapTo(&fiche, QPoint(0, 0)), enfant->size());
            // Ce dont il a besoin à sa largeur : le moindre de sa hauteur voulue et de sa hauteur minimale.
            const int voulue =
                enfant->hasHeightForWidth() ? enfant->heightForWidth(enfant->width()) : enfant->sizeHint().height();
            const int minimum = std::max(enfant->minimumHeight(), std::min(voulue, enfant->minimumSizeHint().height()));
            if (!fiche.rect().contains(dansLaFiche) || enfant->height() < minimum)
                return u"%1 « %2 » : %3 de haut en %4, la fiche %5"_s
                    .arg(QString::fromLatin1(enfant->metaObject()->className()), enfant->accessibleName())
                    .arg(u"%1 (min %2, hint %3)"_s.arg(enfant->height()).arg(minimum).arg(enfant->sizeHint().height()))
                    .arg(dansLaFiche.top())
                    .arg(fiche.height());
        }
        return std::nullopt;
    }

    RemplacementLocalisation francais{LangueInterface::fr};
    QTemporaryDir dossier;
    plateforme::Systeme systeme = plateforme::systemeSimule();
    Preferences preferences{*systeme.defauts};
    std::unique_ptr<Delegue> delegue;
};

} // namespace

TEST_F(FicheRaccourciSurX, NouveauRaccourciDepuisLaBarreSEnregistreAuClavierEtMarcheAussitot)
{
    ModeleBarre &barre = delegue->modele();
    barre.modifierSaisie(u"nouveau raccourci"_s);
    ASSERT_TRUE(attendreQue([&] {
        const std::optional<Resultat> choisi = barre.resultatSelectionne();
        const auto *commande = choisi ? choisi->si<Resultat::CasCommande>() : nullptr;
        return commande && commande->commande.identifiant == u"raccourcis.nouveau"_s;
    })) << "la barre ne propose pas « Nouveau raccourci… » en premier";
    barre.valider(false);

    // La fenêtre des réglages, sur l'onglet des raccourcis, et la fiche par-dessus, qui a le clavier.
    ASSERT_TRUE(attendreQue([&] { return ficheOuverte() != nullptr; })) << "la fiche ne s'ouvre pas";
    FicheRaccourci *fiche = ficheOuverte();
    FenetreSimple *reglages = delegue->fenetreReglages();
    ASSERT_NE(reglages, nullptr);
    EXPECT_TRUE(reglages->isVisible());
    auto *feuille = qobject_cast<QDialog *>(fiche->window());
    ASSERT_NE(feuille, nullptr);
    EXPECT_EQ(feuille->parentWidget(), reglages);
    EXPECT_EQ(feuille->windowModality(), Qt::WindowModal);
    QLineEdit *mot = fiche->champ(FicheRaccourci::Champ::mot)->ligne();
    QLineEdit *adresse = fiche->champ(FicheRaccourci::Champ::adresse)->ligne();
    ASSERT_TRUE(attendreQue([&] { return feuille->isActiveWindow() && mot->hasFocus(); }))
        << "la fiche n'a pas le clavier";

    xdotool({u"type"_s, u"--delay"_s, u"20"_s, u"ddg"_s});
    ASSERT_TRUE(attendreQue([&] { return mot->text() == u"ddg"_s; })) << mot->text().toStdString();
    // Le nom, puis l'adresse.
    xdotool({u"key"_s, u"Tab"_s});
    xdotool({u"key"_s, u"Tab"_s});
    ASSERT_TRUE(attendreQue([&] { return adresse->hasFocus(); })) << "l'adresse n'a pas le clavier";
    xdotool({u"type"_s, u"--delay"_s, u"20"_s, u"https://duckduckgo.com/?q={query}"_s});
    ASSERT_TRUE(attendreQue([&] { return adresse->text() == u"https://duckduckgo.com/?q={query}"_s; }))
        << adresse->text().toStdString();
    xdotool({u"key"_s, u"Return"_s});

    // Enregistré dans le carnet, la feuille fermée.
    ASSERT_TRUE(attendreQue([&] { return ficheOuverte() == nullptr; })) << "la fiche reste ouverte";
    Raccourcis &magasin = delegue->raccourcis();
    const RaccourciPerso *ajoute = magasin.carnet().proprietaire(u"ddg");
    ASSERT_NE(ajoute, nullptr);
    EXPECT_EQ(ajoute->cible, u"https://duckduckgo.com/?q={query}"_s);
    EXPECT_EQ(CarnetRaccourcis::lire(dossier.filePath(u"raccourcis.json"_s)).parId(ajoute->id)->mot, u"ddg"_s);

    // La barre le trouve tout de suite et l'ouvre avec la recherche tapée.
    barre.modifierSaisie(u"ddg chats"_s);
    ASSERT_TRUE(attendreQue([&] {
        const std::optional<Resultat> choisi = barre.resultatSelectionne();
        const auto *cas = choisi ? choisi->si<Resultat::CasRaccourci>() : nullptr;
        return cas && cas->raccourci.mot == u"ddg"_s;
    })) << "la barre ne propose pas le nouveau mot";
    barre.valider(false);
    auto &espace = static_cast<plateforme::EspaceTravailSimule &>(*systeme.espaceTravail);
    ASSERT_TRUE(attendreQue([&] { return !espace.ouvertures.isEmpty(); }));
    EXPECT_EQ(espace.ouvertures.last().texte(), u"https://duckduckgo.com/?q=chats"_s);
}

// « Ajouter un raccourci… » cliqué : la fiche porte son propre titre, ne s'agrandit pas, tient tout ce qu'elle
// montre à chaque changement de ce qu'elle ouvre, et rend en se fermant le clavier au bouton qui l'a ouverte.
TEST_F(FicheRaccourciSurX, LaFicheTientSonContenuPorteSonTitreEtRendLeClavierAuBouton)
{
    delegue->afficherReglages(OngletReglages::raccourcis, true);
    FenetreSimple *reglages = delegue->fenetreReglages();
    ASSERT_NE(reglages, nullptr);
    ASSERT_TRUE(attendreQue([&] { return reglages->isActiveWindow(); })) << "les réglages n'ont pas le clavier";
    auto *ajouter = reglages->findChild<BoutonNouveauRaccourci *>();
    ASSERT_NE(ajouter, nullptr);
    ASSERT_TRUE(attendreQue([&] { return ajouter->isVisible(); }));
    const QPoint milieu = ajouter->mapToGlobal(ajouter->rect().center());
    xdotool({u"mousemove"_s, u"--sync"_s, QString::number(milieu.x()), QString::number(milieu.y())});
    xdotool({u"click"_s, u"1"_s});
    ASSERT_TRUE(attendreQue([&] { return ficheOuverte() != nullptr; })) << "la fiche ne s'ouvre pas";
    FicheRaccourci *fiche = ficheOuverte();
    QWidget *feuille = fiche->window();
    ASSERT_TRUE(attendreQue([&] { return feuille->isActiveWindow(); }));

    EXPECT_TRUE(attendreQue([&] {
        return propriete(*feuille, u"_NET_WM_NAME"_s).contains(u"\"Nouveau raccourci\""_s);
    })) << propriete(*feuille, u"_NET_WM_NAME"_s).toStdString();
    // Le gestionnaire de fenêtres dit ce qu'il permet : fermer, pas agrandir.
    EXPECT_TRUE(attendreQue(
        [&] { return propriete(*feuille, u"_NET_WM_ALLOWED_ACTIONS"_s).contains(u"_NET_WM_ACTION_CLOSE"_s); }));
    EXPECT_FALSE(propriete(*feuille, u"_NET_WM_ALLOWED_ACTIONS"_s).contains(u"MAXIMIZE"_s))
        << propriete(*feuille, u"_NET_WM_ALLOWED_ACTIONS"_s).toStdString();
    // Ce que la feuille demande à tout gestionnaire (indications Motif : drapeaux, fonctions, décorations) : des
    // fonctions nommées, sans « toutes » (1) ni l'agrandissement (0x10), et pas de bouton pour lui (0x40).
    const QString motif = propriete(*feuille, u"_MOTIF_WM_HINTS"_s);
    const QStringList champs = motif.section(u'=', 1).split(u',');
    ASSERT_GE(champs.size(), 3) << motif.toStdString();
    const uint drapeaux = champs[0].trimmed().toUInt(nullptr, 0), fonctions = champs[1].trimmed().toUInt(nullptr, 0),
               decorations = champs[2].trimmed().toUInt(nullptr, 0);
    EXPECT_TRUE((drapeaux & 1) && !(fonctions & 1) && !(fonctions & 0x10)) << motif.toStdString();
    EXPECT_TRUE(!(drapeaux & 2) || (!(decorations & 1) && !(decorations & 0x40))) << motif.toStdString();

    const QRect ecran = feuille->screen()->availableGeometry();
    for (const RaccourciPerso::Genre genre :
         {RaccourciPerso::Genre::appli, RaccourciPerso::Genre::fichier, RaccourciPerso::Genre::adresse}) {
        SCOPED_TRACE(int(genre));
        fiche->changerGenre(genre);
        std::optional<QString> defaut;
        const bool tient = attendreQue([&] {
            defaut = coupe(*fiche);
            if (!defaut && cadre(feuille->winId()).size() != feuille->size())
                defaut =
                    u"la feuille fait %1 de haut pour le serveur, %2 pour Qt"_s.arg(cadre(feuille->winId()).height())
                        .arg(feuille->height());
            return !defaut;
        });
        EXPECT_TRUE(tient) << defaut.value_or(QString()).toStdString();
        EXPECT_TRUE(ecran.contains(feuille->frameGeometry())) << feuille->frameGeometry().height();
    }

    xdotool({u"key"_s, u"Escape"_s});
    ASSERT_TRUE(attendreQue([&] { return ficheOuverte() == nullptr; })) << "Échap ne ferme pas la fiche";
    EXPECT_TRUE(attendreQue([&] { return reglages->isActiveWindow() && ajouter->hasFocus(); }))
        << "le clavier est à "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "personne");
}
