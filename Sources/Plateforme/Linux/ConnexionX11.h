#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

#include <cstdlib>
#include <memory>

struct xcb_connection_t;
struct xcb_get_property_reply_t;

namespace plateforme {

// Une réponse du serveur X, rendue à free() en sortant.
struct LibererX
{
    void operator()(void *pointeur) const { std::free(pointeur); }
};
template <typename T>
using ReponseX = std::unique_ptr<T, LibererX>;
using ReponseProprieteX = ReponseX<xcb_get_property_reply_t>;

// Les valeurs d'une propriété de format 32 ; vide sans réponse ou d'un autre format.
QList<quint32> valeurs32(const ReponseProprieteX &reponse);
// Les octets d'une propriété de format 8 ; vide sans réponse ou d'un autre format.
QByteArray octets(const ReponseProprieteX &reponse);

// Une connexion au serveur X à soi, indépendante de celle de Qt, ouverte au premier usage et rouverte après une
// coupure ; les atomes y sont demandés une fois.
class ConnexionX11
{
public:
    ConnexionX11() = default;
    ~ConnexionX11();
    ConnexionX11(const ConnexionX11 &) = delete;
    ConnexionX11 &operator=(const ConnexionX11 &) = delete;

    // Nulle sans affichage.
    xcb_connection_t *connexion() const;
    // 0 sans affichage.
    quint32 atome(const char *nom) const;
    // La fenêtre racine du premier écran, 0 sans affichage.
    quint32 racine() const;

private:
    mutable xcb_connection_t *connexion_ = nullptr;
    mutable QHash<QByteArray, quint32> atomes_;
};

} // namespace plateforme
