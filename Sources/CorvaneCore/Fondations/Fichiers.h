#pragma once

#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

namespace corvane {

// Une opération de fichier refusée par le système.
class ErreurFichier : public std::runtime_error
{
public:
    ErreurFichier(int code, const QString &chemin, const QString &message);

    int code; // errno
    QString chemin;
};

// Écritures sûres : jamais de fichier à moitié écrit, jamais un fichier remplacé par mégarde.
namespace Fichiers {

// Un descripteur ouvert, fermé avec son propriétaire ; -1 quand rien n'est ouvert.
class Descripteur
{
public:
    explicit Descripteur(int fd = -1) noexcept
        : fd_(fd)
    {}
    ~Descripteur();
    Descripteur(Descripteur &&autre) noexcept
        : fd_(std::exchange(autre.fd_, -1))
    {}
    Descripteur &operator=(Descripteur &&autre) noexcept;
    Descripteur(const Descripteur &) = delete;
    Descripteur &operator=(const Descripteur &) = delete;

    int fd() const { return fd_; }

private:
    int fd_;
};

// Ajoute à `octets` tout ce que rend `fd` jusqu'à la fin, sans jamais en garder plus de `tailleMax` :
// rend 0, EFBIG quand il y en a davantage, ou le code errno de l'échec.
int lireJusquAuBout(int fd, QByteArray &octets, qint64 tailleMax);

// Écriture atomique et durable en deux temps. `preparer` écrit les octets dans un fichier
// temporaire (0600) du même dossier et les force sur le disque ; `valider` le renomme sur la
// destination puis force le dossier. Tant que rien n'est validé, la destination reste
// intacte, et le temporaire disparaît avec l'objet. Une destination qui est un lien symbolique
// reste un lien : c'est le fichier au bout qui est remplacé, le temporaire étant posé à côté de
// lui. Les temporaires de la destination laissés par une session précédente sont retirés avant.
class EcritureAtomique
{
public:
    explicit EcritureAtomique(const QString &chemin);
    ~EcritureAtomique();
    EcritureAtomique(const EcritureAtomique &) = delete;
    EcritureAtomique &operator=(const EcritureAtomique &) = delete;

    void preparer(const QByteArray &octets);
    // Droits imposés au fichier écrit, quels que soient ceux du fichier remplacé. Sans eux, le fichier
    // écrit est privé (0600), sauf celui qu'un lien désigne : celui-là garde ses droits.
    std::optional<unsigned> droits;
    // Faux : un lien symbolique à la place de la destination est remplacé lui-même par le fichier écrit,
    // et rien n'est écrit là où il mène. À régler avant `preparer`.
    bool suivreLesLiens = true;
    // Remplace la destination d'un seul coup.
    void valider();
    // Comme valider, mais échoue (EEXIST) si la destination existe déjà.
    void validerSansRemplacer();

    // Vide avant `preparer` et après la validation ou l'abandon.
    QString cheminTemporaire() const { return enAttente_ ? temporaire_ : QString(); }

private:
    void abandonner();

    QString chemin_;
    // Le fichier remplacé : `chemin_` au bout de ses liens symboliques.
    QString destination_;
    QString temporaire_;
    bool enAttente_ = false;
};

void ecrireAtomique(const QString &chemin, const QByteArray &octets);

// Déplace sans jamais écraser : une destination existante est une erreur (EEXIST) et les deux
// fichiers restent tels quels.
void deplacerSansRemplacer(const QString &source, const QString &destination);
// Copie sans jamais écraser ni laisser de copie partielle à la destination.
void copierSansRemplacer(const QString &source, const QString &destination);

// Pose un fichier sous `base`, ou « base-2 », « base-3 »… jusqu'à « base-100 » quand le nom est pris :
// `poser` (un déplacement ou une copie sans remplacement) ne remplace jamais rien. Rend le chemin
// employé, ou rien ; `echec` reçoit alors la raison.
[[nodiscard]] std::optional<QString> poserSousNomLibre(const QString &base,
                                                       const std::function<void(const QString &)> &poser,
                                                       std::optional<ErreurFichier> *echec = nullptr);

// Met un fichier de côté sous le nom de copie que l'appelant lui donne (`ReglagesFenetres::copieDeCote`
// pour les fichiers de données) sans jamais remplacer un fichier déjà là : un nom pris reçoit « -2 »,
// « -3 »… jusqu'à « -100 ». Rend le nouveau chemin, ou rien quand le fichier n'a pas bougé ; `echec`
// reçoit alors la raison (ENOENT : il n'y est plus).
[[nodiscard]] std::optional<QString> mettreDeCote(const QString &chemin, const QString &copieDeCote,
                                                  std::optional<ErreurFichier> *echec = nullptr);

// La borne des fichiers de données du programme ; au-delà, le fichier est illisible.
inline constexpr qint64 tailleMaxDonnees = 64 * 1024 * 1024;

// Crée le dossier et ses parents manquants (0700) ; un dossier existant n'est pas une erreur.
void creerDossiers(const QString &chemin);
// Un dossier du programme qu'une version plus ancienne a laissé ouvert (0755) redevient privé : les droits du
// groupe et des autres sont retirés, comme nos fichiers redeviennent 0600. Absent, un lien (que l'utilisateur a
// posé), autre chose qu'un dossier ou le dossier d'un autre : rien ne change. Lève ErreurFichier sur un échec.
void resserrerDossier(const QString &chemin);
// Tout le fichier, ou rien quand il n'existe pas ; toute autre erreur de lecture est levée. Un fichier
// qui n'est pas ordinaire (EINVAL, EISDIR) ou dépasse `tailleMax` (EFBIG) est illisible, et
// l'ouverture ne bloque jamais.
[[nodiscard]] std::optional<QByteArray> lireSiPresent(const QString &chemin, qint64 tailleMax = tailleMaxDonnees);

// Écriture d'un fichier de données : dossier créé, valeur encodée, octets écrits atomiquement.
// Les erreurs (ErreurFichier, ErreurEncodage) remontent telles quelles, sans nouvel essai.
void ecrireDonnees(const QString &chemin, const QJsonValue &valeur,
                   const JSONEncoder &encodeur = JSONEncoder::reglages());

// Lecture d'un carnet versionné : un fichier absent donne le carnet vide, la version est lue d'abord.
// Au-delà de `versionActuelle`, `auMieux` tire de l'objet ce qui se décode et le carnet garde la version
// du fichier ; sinon tout passe par `Carnet::depuisJSON`. Lève ErreurFichier ou ErreurDecodage.
template <typename Carnet, typename AuMieux>
Carnet lireCarnet(const QString &chemin, qint64 versionActuelle, AuMieux auMieux)
{
    const std::optional<QByteArray> octets = lireSiPresent(chemin);
    if (!octets)
        return Carnet();
    const QJsonValue valeur = DecodageJSON::lire(*octets);
    if (const std::optional<qint64> version = DecodageJSON::versionPlusRecente(valeur, versionActuelle)) {
        Carnet carnet = auMieux(valeur.toObject());
        carnet.version = *version;
        return carnet;
    }
    return Carnet::depuisJSON(valeur);
}

} // namespace Fichiers

// L'ouverture du lecteur borné des fichiers des autres programmes (Lecture/Lecture.h), que
// `Fichiers::lireSiPresent` partage.
namespace LecteurFichiers {

// Un fichier ouvert en lecture et sa taille, ou le code errno qui l'en a empêché (`code` non nul).
struct Ouverture
{
    Fichiers::Descripteur descripteur;
    qint64 taille = 0;
    int code = 0;
};

// Un fichier ordinaire seulement, ouvert sans jamais bloquer : un tube nommé à sa place ne fige pas
// l'ouverture. Pour qui veut la raison exacte d'un échec, ou lit le fichier à sa façon (la copie d'une
// base) : un dossier à sa place donne EISDIR, tout autre fichier qui n'est pas ordinaire EINVAL.
Ouverture ouvrir(const QString &chemin);

} // namespace LecteurFichiers
} // namespace corvane
