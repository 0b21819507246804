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
    // « qtbase_fr.qm », « qtbase_pt_BR.qm » : les textes des boutons et dialogues de Qt.
    const QString nom = u"qtbase_"_s + code(langue).replace(u'-', u'_');
    chargees_ = traducteur_.load(nom, dossier_) && QCoreApplication::installTranslator(&traducteur_);
    if (!chargees_)
        qCWarning(Journal::general, "traductions de Qt absentes : %s dans %s", qUtf8Printable(nom),
                  qUtf8Printable(dossier_));
    return chargees_;
}

} // namespace corvane
