#pragma once

#include "Plateforme/PressePapiersSysteme.h"

#include <QClipboard>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QMimeData;
struct xcb_connection_t;

namespace plateforme {

class LecteurSelectionX11;

// Le presse-papiers du bureau X11 (la sélection CLIPBOARD), par QClipboard ; il faut une application Qt
// graphique. X11 ne compte pas les changements : le compte suit nos écritures et les annonces de Qt, sans
// compter la nôtre, et chaque autre propriétaire que le serveur donne à la sélection, vue avant son annonce. Une
// sélection ne porte qu'un élément : des éléments posés ensemble se fondent en un, la première donnée
// d'un type gardée. Le texte brut s'y appelle « text/plain » ; les types promis sont servis à chaque
// demande d'un autre client. Une écriture porte l'heure du dernier événement que Qt a vu : elle ne prend
// qu'une fois vue l'annonce de la dernière prise de la sélection, ce que la boucle d'événements assure
// entre deux gestes de l'utilisateur. Le contenu d'une autre application se lit par LecteurSelectionX11 : sur le
// fil principal, jamais plus de quelques dizaines de millisecondes par tour de boucle, ce qui ne vient pas à temps
// se lisant vide ; tout entier, par `contenuPuis`, sur un fil à lui. La sélection PRIMARY se tient de même.
class PressePapiersX11 final : public QObject, public PressePapiersSysteme
{
    Q_OBJECT

public:
    explicit PressePapiersX11(QClipboard::Mode mode = QClipboard::Clipboard, QObject *parent = nullptr);
    ~PressePapiersX11() override;

    qint64 compteChangements() const override;
    QList<QStringList> typesDesElements() const override;
    std::optional<QByteArray> donnees(qsizetype element, const QString &type) const override;
    void poser(const QList<ElementAPoser> &elements) override;
    bool sansProprietaire() const override { return proprietaire() == 0; }
    // Le contenu d'une autre application se lit sur un fil à lui, par une connexion à lui, en une lecture de
    // `borneLecture` et des octets du lecteur : rendu à `puis` une fois lu ou la borne passée. Le nôtre, aussitôt.
    void contenuPuis(std::function<void(QList<ElementPresse>)> puis) override;

    // Une application qui reprend la sélection sitôt perdue le fait en quelques millisecondes : notre pose tient
    // quand personne ne l'a reprise passé ce temps.
    void tenuPuis(qint64 compte, std::function<void(bool)> puis) override;

    static constexpr std::chrono::milliseconds borneLecture{1000};
    static constexpr std::chrono::milliseconds delaiTenue{50};

private:
    void surChangement();
    // La fenêtre propriétaire de la sélection selon le serveur, 0 quand il n'y en a pas.
    quint32 proprietaire() const;
    // Ce que Qt tient pour nous quand la sélection est à nous, sinon rien.
    const QMimeData *donneesANous() const;
    // Les formats du contenu, à nous ou lus d'une autre application dans les limites du lecteur.
    QStringList formats() const;

    QClipboard *presse_ = nullptr;
    QClipboard::Mode mode_;
    xcb_connection_t *connexion_ = nullptr;
    quint32 atomPresse_ = 0;
    std::unique_ptr<LecteurSelectionX11> lecteur_;
    // Celui du fil de lecture, que seul ce fil touche pendant une lecture.
    std::unique_ptr<LecteurSelectionX11> lecteurDuFil_;
    std::thread fil_;
    // Ceux qui attendent la lecture en cours.
    QList<std::function<void(QList<ElementPresse>)>> attentes_;
    mutable qint64 compte_ = 0;
    bool ecriture_ = false;
    // La propriétaire vue au dernier compte, ou juste après notre dernière écriture.
    mutable quint32 dernierVu_ = 0;
};

} // namespace plateforme
