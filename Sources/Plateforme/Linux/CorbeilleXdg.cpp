#include "Plateforme/Linux/CorbeilleXdg.h"

#include "CorvaneCore/Fondations/Journal.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

// Retire chaque entrée du dossier ; faux quand l'une reste. Un dossier absent est déjà vide.
bool viderDossier(const QString &chemin)
{
    const QFileInfo dossier(chemin);
    if (!dossier.exists() && !dossier.isSymLink())
        return true;
    // Un lien à la place du dossier mènerait ailleurs que dans la corbeille.
    if (dossier.isSymLink() || !dossier.isDir())
        return false;
    bool tout = true;
    QDirIterator entrees(chemin, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entrees.hasNext()) {
        const QFileInfo entree(entrees.next());
        bool retiree = false;
        if (entree.isDir() && !entree.isSymLink())
            retiree = QDir(entree.filePath()).removeRecursively();
        else
            retiree = QFile::remove(entree.filePath());
        if (!retiree) {
            qCCritical(corvane::Journal::general(), "corbeille : %s reste", qUtf8Printable(entree.fileName()));
            tout = false;
        }
    }
    return tout;
}

} // namespace

CorbeilleXdg::CorbeilleXdg(QString racine, EspaceTravail &espace)
    : racine_(std::move(racine))
    , espace_(espace)
{}

QString CorbeilleXdg::racineParDefaut()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Trash"_s;
}

bool CorbeilleXdg::vider()
{
    // Les éléments d'abord : une fiche sans son élément ne montrerait rien à restaurer.
    const bool elements = viderDossier(racine_ + u"/files"_s);
    const bool fiches = viderDossier(racine_ + u"/info"_s);
    return elements && fiches;
}

bool CorbeilleXdg::afficher()
{
    const QString dossier = racine_ + u"/files"_s;
    if (!QFileInfo::exists(dossier)) {
        // La corbeille n'a jamais servi : elle se crée comme le bureau la crée, privée.
        const auto prive = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        const bool racineNeuve = !QFileInfo::exists(racine_);
        if (!QDir().mkpath(dossier)) {
            qCCritical(corvane::Journal::general(), "corbeille : dossier impossible à créer");
            return false;
        }
        if (racineNeuve)
            QFile::setPermissions(racine_, prive);
        QFile::setPermissions(dossier, prive);
    }
    return espace_.ouvrir(corvane::Adresse::depuisChemin(dossier, corvane::Adresse::Dossier::oui));
}

} // namespace plateforme
