#pragma once

#include "Plateforme/GestionnaireFenetres.h"

#include <QHash>
#include <QList>

namespace plateforme {

// En mémoire : garde chaque fenêtre mise hors des listes et chaque saisie amorcée, dans l'ordre des demandes, et compte
// les faux retours du clavier tus ; la composition, le clavier et les codes des touches sont ceux que l'essai pose.
// Aucun événement natif n'y donne le clavier ni n'y est vidé, aucun repère n'y est posé.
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

    std::optional<bool> aLeClavier(quint64 fenetre) const override
    {
        return clavier ? std::optional<bool>(*clavier == fenetre) : std::nullopt;
    }
    bool donneLeClavier(const QByteArray &, const void *) const override { return false; }
    void amorcerSaisie(quint64 fenetre) override { saisiesAmorcees_.append(fenetre); }
    void envoyerDemandes() override {}
    quint32 poserRepere() override { return 0; }
    bool viderDecouverteCouverte(const QByteArray &, void *, quint32, const QRegion &, qreal) const override
    {
        return false;
    }
    std::unique_ptr<Tenue> taireRetoursDuClavier(quint64) override { return std::make_unique<Tenu>(retoursTus_); }

    const QList<quint64> &fenetresHorsDesListes() const { return horsDesListes_; }
    // Les fenêtres dont la saisie a été amorcée, dans l'ordre des demandes.
    const QList<quint64> &saisiesAmorcees() const { return saisiesAmorcees_; }
    // Combien de tenues des faux retours vivent.
    int retoursTus() const { return retoursTus_; }

    bool composition = true;
    QHash<quint32, quint16> codes;
    // La fenêtre qui a le clavier selon le serveur ; rien quand seul Qt le sait.
    std::optional<quint64> clavier;

private:
    class Tenu final : public Tenue
    {
    public:
        explicit Tenu(int &compte)
            : compte_(compte)
        {
            ++compte_;
        }
        ~Tenu() override { --compte_; }

    private:
        int &compte_;
    };

    QList<quint64> horsDesListes_;
    QList<quint64> saisiesAmorcees_;
    int retoursTus_ = 0;
};

} // namespace plateforme
