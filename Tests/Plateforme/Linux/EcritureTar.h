/*
 * Builds tar archives in memory: for each entry archiveTar adds a header block from enteteTar,
 * then the content padded to whole blocks, and closes with zero bytes.
 */
#pragma once

#include <QByteArray>
#include <QList>

#include <cstring>
#include <utility>

// Des archives tar (ustar) faites à la main, pour jouer aussi celles qu'aucun outil n'écrirait.
struct EntreeTar
{
    EntreeTar(QByteArray nom, char genre = '0', QByteArray contenu = {}, QByteArray cible = {}, int mode = 0644)
        : nom(std::move(nom))
        , genre(genre)
        , contenu(std::move(contenu))
        , cible(std::move(cible))
        , mode(mode)
    {}

    QByteArray nom;
    char genre = '0';
    QByteArray contenu;
    QByteArray cible;
    int mode = 0644;
};

inline QByteArray enteteTar(const EntreeTar &e, qint64 taille)
{
    QByteArray entete(512, '\0');
    const auto poser = [&](int debut, const QByteArray &valeur) {
        std::memcpy(entete.data() + debut, valeur.constData(), size_t(valeur.size()));
    };
    poser(0, e.nom.left(100));
    poser(100, QByteArray::number(e.mode, 8).rightJustified(7, '0'));
    poser(108, "0000000");
    poser(116, "0000000");
    // Octal text padded with zeros: a size of 700 gives 00000001274, and the byte after it stays
    // NUL.
    poser(124, QByteArray::number(taille, 8).rightJustified(11, '0'));
    poser(136, "00000000000");
    entete[156] = e.genre;
    poser(157, e.cible.left(100));
    poser(257, QByteArray("ustar\0"
                          "00",
                          8));
    // The checksum counts its own field as eight spaces, so they must be in place before the sum.
    entete.replace(148, 8, QByteArray(8, ' '));
    qint64 somme = 0;
    for (const char c : entete)
        somme += static_cast<unsigned char>(c);
    poser(148, QByteArray::number(somme, 8).rightJustified(6, '0') + '\0');
    return entete;
}

inline QByteArray archiveTar(const QList<EntreeTar> &entrees)
{
    QByteArray tar;
    for (const EntreeTar &e : entrees) {
        tar += enteteTar(e, e.contenu.size());
        tar += e.contenu;
        // For 700 bytes, 512 - 188 gives 324 zeros; the outer modulo turns 512 into 0 when the
        // content already fills its blocks.
        tar += QByteArray((512 - e.contenu.size() % 512) % 512, '\0');
    }
    return tar + QByteArray(1024, '\0');
}
