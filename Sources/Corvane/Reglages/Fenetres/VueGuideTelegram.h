#pragma once

#include "Corvane/Reglages/Fenetres/ModeleFenetres.h"

#include <QWidget>

namespace corvane {

class TexteReglages;

// Le guide de Telegram Desktop : l'introduction selon la version, puis les trois étapes numérotées, chacune lue
// d'un trait par l'accessibilité.
class VueGuideTelegram : public QWidget
{
    Q_OBJECT

public:
    explicit VueGuideTelegram(const GuideTelegram &guide, QWidget *parent = nullptr);

    TexteReglages *introduction() const { return introduction_; }

private:
    TexteReglages *introduction_;
};

} // namespace corvane
