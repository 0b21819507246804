#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace corvane {

// Une adresse découpée selon la RFC 3986, avec la tolérance des analyseurs d'adresses courants :
// un texte que la syntaxe refuse par endroits est accepté en encodant les caractères fautifs
// (UTF-8, « %XX ») composante par composante ; seuls une structure impossible ou un hôte qu'on
// ne sait pas encoder font échouer l'analyse. Chaque composante a sa forme encodée (telle que
// dans le texte) et sa forme décodée, nommées explicitement. Sert d'identité : l'égalité porte
// sur le texte. `QUrl` n'est utilisé qu'au bord, pour confier l'adresse au bureau.
class Adresse
{
public:
    // Les composantes dans leur forme encodée, pour composer une adresse nouvelle.
    // Un hôte littéral IP garde ses crochets.
    struct Parties
    {
        std::optional<QString> schema;
        std::optional<QString> utilisateur;
        std::optional<QString> motDePasse;
        std::optional<QString> hote;
        std::optional<qint64> port;
        QString chemin;
        std::optional<QString> requete;
        std::optional<QString> fragment;

        bool operator==(const Parties &) const = default;
    };

    // Les jeux de caractères laissés tels quels par `encoder`.
    enum class Jeu
    {
        nonReserves,    // lettres et chiffres ASCII, « -._~ »
        elementRequete, // un nom ou une valeur de paramètre : la requête sans « & » ni « = »
        chemin,
        requete,
        fragment,
    };

    // Le sens d'un chemin de fichier : dossier, fichier, ou d'après une barre finale.
    enum class Dossier
    {
        selonChemin,
        oui,
        non
    };

    // L'adresse vide : un chemin vide et rien d'autre ; `analyser` ne la rend jamais.
    Adresse() = default;

    // Analyse un texte ; rien quand il n'est pas une adresse (texte vide compris).
    static std::optional<Adresse> analyser(QStringView texte);
    // L'adresse « file:// » d'un chemin (un chemin relatif part du dossier courant). Un dossier
    // finit par « / ».
    static Adresse depuisChemin(const QString &chemin, Dossier dossier = Dossier::selonChemin);
    // Compose une adresse de composantes encodées ; rien quand une composante est mal formée ou
    // que l'ensemble ne peut pas s'écrire (chemin sans « / » initial après un hôte, chemin
    // commençant par « // » sans hôte).
    static std::optional<Adresse> composer(const Parties &parties);

    // Encode en UTF-8 « %XX » (chiffres en capitales) tout caractère hors du jeu.
    static QString encoder(QStringView texte, Jeu jeu);
    // Décode les « %XX » ; rien quand une séquence est incomplète ou que l'UTF-8 est invalide.
    static std::optional<QString> decoder(QStringView texte);

    // Le texte entier, encodé.
    const QString &texte() const { return texte_; }
    Parties parties() const;

    std::optional<QString> schema() const;
    // Une autorité (« // ») est présente : hôte, éventuellement vide, et le reste.
    bool aUneAutorite() const { return hote_.present(); }

    std::optional<QString> utilisateurEncode() const;
    std::optional<QString> utilisateur() const;
    std::optional<QString> motDePasseEncode() const;
    std::optional<QString> motDePasse() const;

    // L'hôte, sans les crochets d'un littéral IP. Absent sans autorité, et aussi quand il est
    // vide sans utilisateur, mot de passe ni port (« https:/// »). La forme décodée d'un hôte
    // international reste en ACE (« xn-- ») ; elle est absente quand le décodage échoue.
    std::optional<QString> hoteEncode() const;
    std::optional<QString> hote() const;
    // Le port écrit, absent quand il n'y en a pas ou qu'il dépasse 64 bits.
    std::optional<qint64> port() const { return port_; }

    // Le chemin existe toujours, éventuellement vide ; décodé, il est vide quand le décodage
    // échoue.
    QString cheminEncode() const;
    QString chemin() const;
    // Le chemin décodé sans ses « / » finaux (la racine reste « / ») ; pour une adresse de
    // fichier, « %2F » et « %00 » restent encodés.
    QString cheminFichier() const;

    // Une requête peut être présente et vide (« ? » seul) ; le décodage manqué donne rien.
    std::optional<QString> requeteEncodee() const;
    std::optional<QString> requete() const;
    std::optional<QString> fragmentEncode() const;
    std::optional<QString> fragment() const;

    bool estFichier() const;
    // La même adresse, schéma et hôte en minuscules (les « %XX » de l'hôte gardés tels quels).
    Adresse enMinuscules() const;

    // Pour le bureau seulement : rien d'autre ne doit en dépendre.
    QUrl versQUrl() const;

    bool operator==(const Adresse &autre) const { return texte_ == autre.texte_; }

private:
    struct Plage
    {
        qsizetype debut = -1;
        qsizetype longueur = 0;
        bool present() const { return debut >= 0; }
    };

    friend struct DecoupeurAdresse;

    QStringView vue(Plage plage) const { return QStringView(texte_).mid(plage.debut, plage.longueur); }

    QString texte_;
    Plage schema_, utilisateur_, motDePasse_, hote_, portTexte_, requete_, fragment_;
    Plage chemin_{0, 0};
    std::optional<qint64> port_;
    bool litteralIP_ = false;
};

size_t qHash(const Adresse &adresse, size_t graine = 0);

} // namespace corvane

template <>
struct std::hash<corvane::Adresse>
{
    size_t operator()(const corvane::Adresse &adresse) const noexcept { return corvane::qHash(adresse); }
};
