/*
 * Answers icon and type lookups from settable fields, logging each lookup before answering it. The
 * icons come from an engine that paints nothing and only carries a name, so a caller can tell
 * which request produced an icon without comparing images.
 */
#include "Plateforme/Simule/SourceIconesSimulee.h"

#include <QIconEngine>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

class MoteurNomme final : public QIconEngine
{
public:
    explicit MoteurNomme(QString nom)
        : nom_(std::move(nom))
    {}

    void paint(QPainter *, const QRect &, QIcon::Mode, QIcon::State) override {}
    // QIcon clones its engine when a shared copy is modified; the name must survive that.
    QIconEngine *clone() const override { return new MoteurNomme(nom_); }
    QString key() const override { return u"simule"_s; }
    QString iconName() override { return nom_; }

private:
    QString nom_;
};

} // namespace

QIcon SourceIconesSimulee::iconeNommee(const QString &nom)
{
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new MoteurNomme(nom));
}

QIcon SourceIconesSimulee::iconeFichier(const QString &chemin)
{
    demandes.append(u"fichier:"_s + chemin);
    return iconeNommee(u"fichier:"_s + chemin);
}

QIcon SourceIconesSimulee::iconeType(const QString &type)
{
    demandes.append(u"type:"_s + type);
    return iconeNommee(u"type:"_s + type);
}

std::optional<QString> SourceIconesSimulee::typeConnu(const QString &type)
{
    demandes.append(u"connu:"_s + type);
    // An unknown type has already been logged.
    const auto trouve = types.constFind(type);
    if (trouve == types.cend())
        return std::nullopt;
    return *trouve;
}

std::optional<QString> SourceIconesSimulee::applicationWeb()
{
    demandes.append(u"web"_s);
    return navigateur;
}

QIcon SourceIconesSimulee::symboleGlobe()
{
    demandes.append(u"globe"_s);
    return globe ? iconeNommee(u"globe"_s) : QIcon();
}

} // namespace plateforme
