#pragma once

#include "CorvaneCore/Fondations/Langues.h"

#include <QObject>
#include <QString>
#include <QTranslator>

namespace corvane {

class Localisation;

// Les traductions de Qt lui-même (paquet qt6-translations-l10n) : les boutons et dialogues que Qt dessine
// (sélecteur de fichiers, boutons standard, menus des champs) parlent la langue de l'interface et en changent
// avec elle. Fil principal, après la création de l'application.
class TraductionsQt : public QObject
{
    Q_OBJECT

public:
    // Le dossier des traductions de Qt installées (/usr/share/qt6/translations sous Debian).
    static QString dossierParDefaut();

    // Charge la langue en vigueur et suit ses changements ; la localisation doit survivre à l'objet.
    explicit TraductionsQt(Localisation &localisation, QString dossier = dossierParDefaut(), QObject *parent = nullptr);
    ~TraductionsQt() override;

    // Vrai quand Qt parle cette langue : l'anglais, la sienne, ou une autre dont les traductions sont posées ;
    // faux quand le fichier manque (Qt parle alors anglais, sans autre mal).
    bool charger(LangueInterface langue);
    bool chargees() const { return chargees_; }

private:
    QString dossier_;
    QTranslator traducteur_;
    bool chargees_ = false;
};

} // namespace corvane
