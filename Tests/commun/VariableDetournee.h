#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

// Une variable d'environnement changée le temps d'une portée, puis rendue telle qu'elle était, absente comprise,
// quoi qu'il arrive à l'essai.
class VariableDetournee
{
public:
    VariableDetournee(const char *nom, const QString &valeur)
        : nom_(nom)
        , donnee_(qEnvironmentVariableIsSet(nom))
        , avant_(qgetenv(nom))
    {
        qputenv(nom, QFile::encodeName(valeur));
    }
    ~VariableDetournee()
    {
        if (donnee_)
            qputenv(nom_, avant_);
        else
            qunsetenv(nom_);
    }
    VariableDetournee(const VariableDetournee &) = delete;
    VariableDetournee &operator=(const VariableDetournee &) = delete;

private:
    const char *nom_;
    bool donnee_;
    QByteArray avant_;
};
