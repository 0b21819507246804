#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

namespace essais {

// Un tube que tout programme lancé d'ici hérite (sans fermeture à l'exec), comme ceux qu'un shell ou une session
// laissent à ce qu'ils lancent ; fermé à la fin de la portée.
class TubeHeritable
{
public:
    TubeHeritable()
    {
        if (::pipe(bouts_) != 0)
            bouts_[0] = bouts_[1] = -1;
    }
    ~TubeHeritable()
    {
        for (const int bout : bouts_) {
            if (bout >= 0)
                ::close(bout);
        }
    }
    TubeHeritable(const TubeHeritable &) = delete;
    TubeHeritable &operator=(const TubeHeritable &) = delete;

    bool ouvert() const
    {
        return bouts_[0] >= 0 && bouts_[1] >= 0 && !(::fcntl(bouts_[0], F_GETFD) & FD_CLOEXEC) &&
               !(::fcntl(bouts_[1], F_GETFD) & FD_CLOEXEC);
    }
    int lecture() const { return bouts_[0]; }
    int ecriture() const { return bouts_[1]; }

private:
    int bouts_[2];
};

// Les descripteurs ouverts d'un processus, par numéro croissant.
inline QStringList descripteursDe(qint64 pid)
{
    QStringList numeros =
        QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    std::sort(numeros.begin(), numeros.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    return numeros;
}

// Ce vers quoi pointe le descripteur `numero` du processus, vide quand il ne l'a pas.
inline QString cibleDuDescripteur(qint64 pid, int numero)
{
    char cible[256];
    const ssize_t taille = ::readlink(QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(numero).toLocal8Bit().constData(),
                                      cible, sizeof cible);
    return taille > 0 ? QString::fromLocal8Bit(cible, taille) : QString();
}

// Le processus de cet utilisateur dont la ligne de commande est exactement `ligne` (arguments séparés et finis par
// un zéro), une fois qu'il l'a.
inline std::optional<qint64> processusDeLigne(const QByteArray &ligne)
{
    for (const QString &nom : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool nombre = false;
        const qint64 pid = nom.toLongLong(&nombre);
        if (!nombre)
            continue;
        QFile commande(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (commande.open(QIODevice::ReadOnly) && commande.readAll() == ligne)
            return pid;
    }
    return std::nullopt;
}

// Un programme lancé qui ne fait qu'attendre, reconnaissable à sa durée : « /usr/bin/sleep <marque> ». Arrêté à la
// fin de la portée s'il a été trouvé.
class Dormeur
{
public:
    Dormeur()
        : marque_(QStringLiteral("7200.%1").arg(::getpid()))
    {}
    ~Dormeur()
    {
        if (pid_)
            ::kill(pid_t(*pid_), SIGKILL);
    }
    Dormeur(const Dormeur &) = delete;
    Dormeur &operator=(const Dormeur &) = delete;

    // La ligne Exec d'une entrée de bureau qui le lance.
    QByteArray exec() const { return "/usr/bin/sleep " + marque_.toUtf8(); }
    // Trouvé ?
    bool trouve()
    {
        if (!pid_)
            pid_ = processusDeLigne(QByteArray("/usr/bin/sleep\0", 15) + marque_.toUtf8() + '\0');
        return pid_.has_value();
    }
    qint64 pid() const { return pid_.value_or(-1); }

private:
    QString marque_;
    std::optional<qint64> pid_;
};

} // namespace essais
