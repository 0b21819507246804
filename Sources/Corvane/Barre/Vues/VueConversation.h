#pragma once

#include "Corvane/Barre/ModeleBarre.h"
#include "Corvane/Socle/CharteReglages.h"
#include "CorvaneCore/Assistant/ApercuReponse.h"
#include "Plateforme/EspaceTravail.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Planificateur.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;
class QAbstractButton;
class QToolButton;
class QVBoxLayout;

namespace corvane::vues {

// L'état de la demande en un mot, 11 pt : « En cours », ou le symbole et « Réponse » en vert, « Erreur » en
// rouge.
class Etiquette : public QWidget
{
    Q_OBJECT

public:
    explicit Etiquette(const ModeleBarre::Conversation::Etat &etat, QWidget *parent = nullptr);

    static QString texte(const ModeleBarre::Conversation::Etat &etat);
    // Vide quand le mot est seul.
    static QString symbole(const ModeleBarre::Conversation::Etat &etat);
    // La couleur du mot et du symbole, tirée de la palette où l'étiquette se montre.
    static QColor couleur(const ModeleBarre::Conversation::Etat &etat, const QPalette &palette);
};

// L'attente : un indicateur qui tourne, le texte, et le temps écoulé depuis `depuis`, redessiné chaque seconde
// pleine depuis ce début. Sans début, pas de temps écoulé.
class Attente : public QWidget
{
    Q_OBJECT

public:
    // L'horloge et le planificateur doivent survivre à la vue.
    Attente(const QString &texte, std::optional<QDateTime> depuis, const plateforme::Horloge &horloge,
            plateforme::Planificateur &planificateur, QWidget *parent = nullptr);
    ~Attente() override;

    // Le temps écoulé en minutes et secondes entières (jamais d'heures), les unités nulles tues, dans la langue
    // de l'interface ; un intervalle de moins d'une seconde, ou négatif, fait zéro.
    static QString duree(const QDateTime &depuis, const QDateTime &a);

    QLabel *texte() const { return texte_; }
    // Nul sans début.
    QLabel *ecoule() const { return ecoule_; }

private:
    void programmerSeconde();
    void programmerTour();

    const plateforme::Horloge &horloge_;
    plateforme::Planificateur &planificateur_;
    std::optional<QDateTime> depuis_;
    QWidget *indicateur_;
    QLabel *texte_;
    QLabel *ecoule_ = nullptr;
    plateforme::Planificateur::IdMinuterie seconde_ = 0;
    plateforme::Planificateur::IdMinuterie tour_ = 0;
};

// Une réponse mise en forme, bloc après bloc, espacés de 10. Le texte se sélectionne ; un lien signale son
// adresse, jamais ouverte ici. Seul l'aperçu se montre, un avis à la fin quand il tronque la réponse.
class VueMarkdown : public QWidget
{
    Q_OBJECT

public:
    // Les étiquettes faites d'un coup, au plus : la première étape à la construction, le haut de la réponse
    // qui se voit d'abord, puis une étape par tour de boucle, pour qu'aucune ne la retienne plus d'une image.
    static constexpr qsizetype piecesParEtape = 6;
    static constexpr qsizetype caracteresParEtape = 2000;

    // Le planificateur doit survivre à la vue.
    VueMarkdown(ApercuReponse apercu, plateforme::Planificateur &planificateur, QWidget *parent = nullptr);
    ~VueMarkdown() override;

    // Le texte d'un bloc en texte riche de Qt : styles en ligne, espaces et retours gardés, tout le reste
    // échappé. Seuls les liens qu'on peut suivre deviennent des liens.
    static QString enLigne(const QString &texte);

    qsizetype piecesConstruites() const { return suivante_; }
    bool construite() const { return suivante_ == apercu_.pieces.size(); }
    // Nul quand la réponse se montre en entier.
    QLabel *avis() const { return avis_; }

Q_SIGNALS:
    void lienActive(const QString &adresse);

private:
    void construireEtape();
    void placer(qsizetype rang);
    QLabel *etiquette(const QString &texte, const QFont &police, TeintePalette teinte);

    plateforme::Planificateur &planificateur_;
    const ApercuReponse apercu_;
    qsizetype suivante_ = 0;
    plateforme::Planificateur::IdMinuterie etape_ = 0;
    QVBoxLayout *corps_;
    // Où vont les pièces suivantes du bloc ou de l'élément en cours, et la liste en cours.
    QVBoxLayout *courant_ = nullptr;
    QVBoxLayout *liste_ = nullptr;
    QLabel *avis_ = nullptr;
};

// Le volet de la conversation, à la place de la liste en mode conversation : qui est interrogé et ce qu'on lui
// a demandé, l'état, puis l'attente, la réponse ou l'erreur, et le pied. Suit le modèle ; la seule chose
// qu'il garde à lui est le bref « Copié » après une copie.
class VueConversation : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds dureeCopie{1500};

    // Tout doit survivre à la vue. Les liens de la réponse s'ouvrent par `espace`.
    VueConversation(ModeleBarre &modele, const plateforme::Horloge &horloge, plateforme::Planificateur &planificateur,
                    plateforme::EspaceTravail &espace, QWidget *parent = nullptr);
    ~VueConversation() override;

    QSize sizeHint() const override;
    // Le nom de l'assistant tel qu'il le porte, ou « Votre assistant ».
    static QString nomAffiche(const Agent &agent);

    bool copiee() const { return copiee_; }
    // Nuls hors de leur état.
    QToolButton *boutonCopier() const { return copier_; }
    QAbstractButton *boutonReessayer() const { return reessayer_; }
    // Ce que l'on peut faire de l'échec montré ; nul sans échec ou sans rien à en dire.
    QLabel *aide() const { return aide_; }
    Attente *attente() const { return attente_; }
    VueMarkdown *reponse() const { return markdown_; }
    QLabel *question() const { return question_; }
    Etiquette *etiquette() const { return etiquette_; }

protected:
    void changeEvent(QEvent *evenement) override;

private:
    void suivreModele();
    void construireContenu(const ModeleBarre::Conversation &conversation);
    void copier();
    void definirCopiee(bool copiee);
    // Les textes du pied dans la langue de l'interface.
    void intitulerPied();
    void ouvrirLien(const QString &adresse);

    ModeleBarre &modele_;
    const plateforme::Horloge &horloge_;
    plateforme::Planificateur &planificateur_;
    plateforme::EspaceTravail &espace_;

    QLabel *nom_;
    QLabel *question_;
    QWidget *enteteEtat_;
    Etiquette *etiquette_ = nullptr;
    QWidget *zoneContenu_;
    QWidget *contenu_ = nullptr;
    QToolButton *copier_;
    QLabel *indice_ = nullptr;
    QWidget *fermer_ = nullptr;
    QAbstractButton *reessayer_ = nullptr;
    QLabel *aide_ = nullptr;
    Attente *attente_ = nullptr;
    VueMarkdown *markdown_ = nullptr;
    std::optional<ModeleBarre::Conversation::Etat> etatAffiche_;
    bool copiee_ = false;
    QList<plateforme::Planificateur::IdMinuterie> finsCopie_;
};

} // namespace corvane::vues
