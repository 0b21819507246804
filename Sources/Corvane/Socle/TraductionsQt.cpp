#include "Corvane/Socle/TraductionsQt.h"

#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace corvane {

QString TraductionsQt::dossierParDefaut()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

TraductionsQt::TraductionsQt(Localisation &localisation, QString dossier, QObject *parent)
    : QObject(parent)
    , dossier_(std::move(dossier))
{
    charger(localisation.langue());
    connect(&localisation, &Localisation::langueChangee, this, &TraductionsQt::charger);
}

TraductionsQt::~TraductionsQt()
{
    QCoreApplication::removeTranslator(&traducteur_);
}

bool TraductionsQt::charger(LangueInterface langue)
{
    QCoreApplication::removeTranslator(&traducteur_);
    // L'anglais est la langue de Qt : rien à charger (le « qtbase_en.qm » de Debian est vide, Qt le refuse).
    if (langue == LangueInterface::en) {
        chargees_ = true;
        return chargees_;
    }
    // « qtbase_fr.qm », « qtbase_pt_BR.qm » : les textes des boutons et dialogues de Qt.
    const QString nom = u"qtbase_"_s + code(langue).replace(u'-', u'_');
    chargees_ = traducteur_.load(nom, dossier_) && QCoreApplication::installTranslator(&traducteur_);
    // Sans elles, Qt parle anglais : rien qui empêche de s'en servir, dit au journal du développeur seulement.
    if (!chargees_)
        qCInfo(Journal::general, "traductions de Qt absentes : %s dans %s", qUtf8Printable(nom),
               qUtf8Printable(dossier_));
    return chargees_;
}

} // namespace corvane
