#pragma once

#include "Plateforme/GestionnairesTouches.h"
#include "Plateforme/TouchesGlobales.h"

#include <QByteArray>
#include <QObject>

#include <map>
#include <memory>
#include <set>
#include <vector>

class QSocketNotifier;
struct xcb_connection_t;

namespace plateforme {

// Les combinaisons du système sous X11 : une saisie de touche (GrabKey) sur la fenêtre racine, par une
// connexion xcb à nous, pour chaque état des verrous (Verr. Num., Verr. Maj., les deux) : sinon la touche
// ne répondrait plus dès qu'un verrou est allumé. La touche de référence devient la touche X à la même
// place ; Commande devient Super (Mod4), Option Alt (Mod1). Une saisie refusée par BadAccess : la
// combinaison est prise, et ce qui avait été saisi est rendu. X11 ne connaît pas d'écoute partagée : un
// essai partagé répond « prise ». Les pressions sont lues sur la boucle principale ; une touche tenue ne
// compte qu'une fois. Sans serveur X, chaque enregistrement est refusé.
class TouchesGlobalesX11 final : public QObject, public TouchesGlobales
{
    Q_OBJECT

public:
    // `affichage` vide : celui de DISPLAY.
    explicit TouchesGlobalesX11(const QByteArray &affichage = {}, QObject *parent = nullptr);
    ~TouchesGlobalesX11() override;

    bool estConnecte() const { return connexion_ != nullptr; }

    Essai enregistrer(quint16 codeTouche, quint32 modificateurs, quint32 numero, bool exclusif) override;
    void retirer(Reference reference) override;
    Jeton installer(std::function<void(quint32 numero)> recevoir) override;
    void desinstaller(Jeton jeton) override;

    // Le masque X des modificateurs du registre.
    static quint16 masqueX(quint32 modificateurs);

    // Traite ce que le serveur a déjà envoyé.
    void traiter();

private:
    struct Saisie
    {
        quint8 codeX = 0;
        quint16 masque = 0;
        std::vector<quint16> variantes;
        quint32 numero = 0;
    };

    // Le bit du modificateur qui porte Verr. Num. dans la table du serveur, 0 sans cette touche.
    quint16 masqueVerrNum() const;
    void attendreLeServeur();
    void relacher(const Saisie &saisie);

    xcb_connection_t *connexion_ = nullptr;
    quint32 racine_ = 0;
    std::unique_ptr<QSocketNotifier> notificateur_;
    std::map<Reference, Saisie> saisies_;
    GestionnairesTouches gestionnaires_;
    // Les touches saisies enfoncées : leur répétition automatique n'est pas un nouvel appui.
    std::set<quint8> enfoncees_;
    Reference prochaineReference_ = 1;
};

} // namespace plateforme
