#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>

#include <unistd.h>

namespace essais {

// La sortie standard détournée vers un fichier le temps de sa vie : les comptes rendus du mode de vérification
// s'y écrivent, sur le descripteur même.
class SortieDetournee
{
public:
    SortieDetournee()
    {
        fichier_.open();
        std::fflush(stdout);
        sauvegarde_ = ::dup(STDOUT_FILENO);
        ::dup2(fichier_.handle(), STDOUT_FILENO);
    }
    ~SortieDetournee() { rendre(); }
    SortieDetournee(const SortieDetournee &) = delete;
    SortieDetournee &operator=(const SortieDetournee &) = delete;

    // Les lignes écrites jusqu'ici, sans le dernier saut de ligne.
    QStringList lignes() const
    {
        QFile lu(fichier_.fileName());
        if (!lu.open(QIODevice::ReadOnly))
            return {};
        QString texte = QString::fromUtf8(lu.readAll());
        if (texte.endsWith(u'\n'))
            texte.chop(1);
        return texte.isEmpty() ? QStringList() : texte.split(u'\n');
    }

    void rendre()
    {
        if (sauvegarde_ < 0)
            return;
        std::fflush(stdout);
        ::dup2(sauvegarde_, STDOUT_FILENO);
        ::close(sauvegarde_);
        sauvegarde_ = -1;
    }

private:
    QTemporaryFile fichier_;
    int sauvegarde_ = -1;
};

} // namespace essais
