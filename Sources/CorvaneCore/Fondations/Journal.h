#pragma once

#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QStringView>

// Les journaux du programme : une catégorie Qt par domaine, sous l'identifiant de l'application
// (« fr.pimlet.Pimlet.general » …), utilisable depuis n'importe quel fil.
//
// Messages en français écrits à l'appel, chaque valeur insérée en clair (chemins, identifiants,
// statuts, durées) : qCInfo(Journal::general, "Raccourci enregistré : %s", qUtf8Printable(libelle)).
// Les événements et les décisions au niveau info, les échecs au niveau critique (qCCritical).
// Jamais un secret (mot de passe, jeton, clé, contenu du trousseau) ni un caractère tapé par l'utilisateur.
// Ces messages ne sont pas traduits. Seuls avertissements et erreurs s'écrivent par défaut : QT_LOGGING_RULES le reste.
namespace corvane::Journal {

// L'identifiant de l'application, qui nomme aussi son dossier de données et le service de ses secrets.
QString sousSysteme();

// Délégué, raccourci global, commandes système, textes rapides, réglages du système.
const QLoggingCategory &general();
// Modèle et panneau de la barre, ouverture des raccourcis, pages des navigateurs.
const QLoggingCategory &barre();
// Demandes à l'assistant.
const QLoggingCategory &agent();
// Rangement des fenêtres, onglets ouverts des navigateurs.
const QLoggingCategory &fenetres();
// Mises à jour.
const QLoggingCategory &majs();

struct Ligne
{
    QtMsgType niveau = QtInfoMsg;
    // Nom complet de la catégorie (« fr.pimlet.Pimlet.barre »).
    QString categorie;
    QString message;

    bool operator==(const Ligne &) const = default;
};

// Pour les essais : tant qu'elle vit, chaque ligne écrite (de tout fil, toute catégorie) est gardée
// en mémoire au lieu d'être affichée, tous niveaux compris. Les captures s'emboîtent ; la dernière créée reçoit
// les lignes et l'aiguillage précédent revient à sa destruction.
class Capture
{
public:
    Capture();
    ~Capture();
    Capture(const Capture &) = delete;
    Capture &operator=(const Capture &) = delete;

    QList<Ligne> lignes() const;
    // Les lignes d'une catégorie (nom court : « general », « barre » …).
    QList<Ligne> lignes(QStringView categorie) const;
    // Vrai si un message contient ce texte, dans n'importe quelle catégorie.
    bool mentionne(QStringView texte) const;
    void vider();

private:
    static void recevoir(QtMsgType niveau, const QMessageLogContext &contexte, const QString &message);

    QList<Ligne> lignes_;
    Capture *precedente_ = nullptr;
    QtMessageHandler aiguillagePrecedent_ = nullptr;
};

} // namespace corvane::Journal
