#pragma once

#include "Plateforme/GestionnaireFenetres.h"

#include <QHash>
#include <QList>

namespace plateforme {

// En mémoire : garde chaque fenêtre mise hors des listes, dans l'ordre des demandes ; la composition et les codes
// des touches sont ceux que l'essai pose.
class GestionnaireFenetresSimule final : public GestionnaireFenetres
{
public:
    void horsDesListes(quint64 fenetre) override { horsDesListes_.append(fenetre); }
    bool compositionActive() const override { return composition; }
    std::optional<quint16> codeReference(quint32 codeNatif) const override
    {
        const auto trouve = codes.constFind(codeNatif);
        return trouve == codes.cend() ? std::nullopt : std::optional<quint16>(*trouve);
    }

    const QList<quint64> &fenetresHorsDesListes() const { return horsDesListes_; }

    bool composition = true;
    QHash<quint32, quint16> codes;

private:
    QList<quint64> horsDesListes_;
};

} // namespace plateforme
