/*
 * Builds and drives the conversation pane: a header with the assistant's name and the request's
 * state, the question, a content area and a footer. On a model change, suivreModele compares the
 * conversation's state with the last one shown and, if it differs, replaces both the state label
 * and the content, which is a wait, a formatted reply or an error. A reply is laid out a few
 * pieces at a time through the scheduler, and a clicked link travels by signal up to the pane,
 * which opens it. Timers are one-shot and their callbacks capture the view, so each view that
 * schedules cancels its pending ones in its destructor; the scheduler and clock must outlive them.
 * A language change clears the remembered state to force a rebuild.
 */
#include "Corvane/Barre/Vues/VueConversation.h"

#include "Corvane/Assistant/TextesAssistant.h"
#include "Corvane/Barre/Mesures.h"
#include "Corvane/Barre/Vues/PastilleAgent.h"
#include "Corvane/Barre/Vues/PiedsBarre.h"
#include "Corvane/Barre/Vues/StyleBarre.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "CorvaneCore/Fondations/Adresse.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>

#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;
using Etat = corvane::ModeleBarre::Conversation::Etat;

namespace corvane::vues {

namespace {

QFrame *separateur()
{
    auto *trait = new QFrame;
    trait->setFrameShape(QFrame::HLine);
    trait->setFrameShadow(QFrame::Plain);
    trait->setFixedHeight(int(Mesures::separateur));
    // The colour is handed over as a function of the palette, not as a fixed value, so it isn't
    // tied to the palette in force when the line is created.
    StyleBarre::colorer(trait, [](const QPalette &p) { return StyleBarre::primaire(p, 0.12); });
    return trait;
}

// Un symbole seul, dessiné à la taille donnée, dans la couleur que `teinte` tire de sa palette au dessin (rien :
// celles du symbole).
class Symbole : public QWidget
{
public:
    Symbole(QString nom, TeintePalette teinte, int taille, QWidget *parent = nullptr)
        : QWidget(parent)
        , nom_(std::move(nom))
        , teinte_(std::move(teinte))
    {
        setFixedSize(taille, taille);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        // An empty function can't be called, so it is tested first; the invalid QColor passed
        // instead means the symbol keeps its own colours, as for the error triangle below.
        StyleBarre::dessinerSymbole(peintre, QRectF(rect()), nom_, teinte_ ? teinte_(palette()) : QColor());
    }

private:
    QString nom_;
    TeintePalette teinte_;
};

// Huit traits dont l'éclat tourne.
class Indicateur : public QWidget
{
public:
    explicit Indicateur(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(16, 16);
    }
    // Moves the bright stroke one place and wraps after the eighth. Attente calls this every 125
    // ms, so a full turn takes 8 × 125 ms, about one second.
    void tourner()
    {
        phase_ = (phase_ + 1) % 8;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.translate(rect().center() + QPointF(0.5, 0.5));
        for (int i = 0; i < 8; ++i) {
            // Number of steps since stroke i was the brightest. Adding 8 keeps the left side
            // positive, since % keeps the sign in C++. With phase_ at 2, stroke 2 has age 0 and
            // opacity 0.75, stroke 1 has age 1 and 0.67, and stroke 3 has age 7 and 0.19, which
            // gives the fading tail.
            const int age = (phase_ - i + 8) % 8;
            QColor c = StyleBarre::primaire(palette(), 0.75 - 0.08 * age);
            peintre.setPen(QPen(c, 1.8, Qt::SolidLine, Qt::RoundCap));
            peintre.drawLine(QPointF(0, -3.5), QPointF(0, -7));
            // The rotation accumulates: the same upright line is drawn each time, and eight turns
            // of 45 degrees close the circle.
            peintre.rotate(45);
        }
    }

private:
    int phase_ = 0;
};

// Le fond arrondi du code.
class BlocCode : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(StyleBarre::primaire(palette(), 0.06));
        peintre.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

// Le trait de 3 à gauche d'une citation.
class TraitCitation : public QWidget
{
public:
    explicit TraitCitation(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedWidth(3);
        // Fixed width but expanding height: the bar stretches with the row, so it follows the
        // quotation as further pieces are added beside it.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.setPen(Qt::NoPen);
        QColor c = StyleBarre::secondaire(palette());
        // The opacity is multiplied, not replaced, so any transparency already in the secondary
        // colour still counts.
        c.setAlphaF(c.alphaF() * 0.45f);
        peintre.setBrush(c);
        peintre.drawRoundedRect(QRectF(rect()), 1.5, 1.5);
    }
};

// Une étiquette de la réponse qui garde sa hauteur pour les deux dernières largeurs demandées : chaque passe de
// mise en page la redemande, pour sa hauteur et pour sa hauteur minimale, et chaque demande referait la mise
// en page de tout son texte. Son texte ne change plus une fois posé ; sa police ou son style, si.
class EtiquetteReponse : public QLabel
{
public:
    using QLabel::QLabel;

    // Looks through the two remembered widths and measures only on a miss. The newest entry goes
    // first and pushes out the older one; a hit does not reorder them. Asking for 300, 400, then
    // 300 measures twice, and asking for 500 next drops 300 and keeps 400.
    int heightForWidth(int largeur) const override
    {
        for (const auto &[connue, hauteur] : memoire_) {
            if (connue == largeur)
                return hauteur;
        }
        const int hauteur = QLabel::heightForWidth(largeur);
        memoire_[1] = memoire_[0];
        memoire_[0] = {largeur, hauteur};
        return hauteur;
    }

protected:
    void changeEvent(QEvent *evenement) override
    {
        // Forgets before the base class reacts, so that a height asked for while it handles the
        // new font or style is measured afresh. The kind of event isn't tested: a needless reset
        // costs one more measurement, a missed one would leave a stale height.
        oublier();
        QLabel::changeEvent(evenement);
    }

private:
    // The smallest int marks an empty entry, because no real width can equal it; 0 could be a
    // width that is actually asked for.
    void oublier() const { memoire_ = {{{std::numeric_limits<int>::min(), 0}, {std::numeric_limits<int>::min(), 0}}}; }

    // Mutable because heightForWidth is const in Qt, yet has to record what it measured.
    mutable std::array<std::pair<int, int>, 2> memoire_{
        {{std::numeric_limits<int>::min(), 0}, {std::numeric_limits<int>::min(), 0}}};
};

// Paints the symbol into a pixmap with a 2 pixel margin on each side. The colour is fixed in the
// image, so the caller must build a new icon when its palette changes.
QIcon iconeSymbole(const QString &nom, const QColor &couleur)
{
    QPixmap image(QSize(24, 24));
    image.fill(Qt::transparent);
    QPainter peintre(&image);
    StyleBarre::dessinerSymbole(peintre, QRectF(2, 2, 20, 20), nom, couleur);
    // Painting ends before the pixmap is copied into the icon, so no active painter still holds
    // it.
    peintre.end();
    return QIcon(image);
}

} // namespace

// The label is made for one state and has no way to change it; VueConversation replaces the whole
// widget when the state moves on.
Etiquette::Etiquette(const Etat &etat, QWidget *parent)
    : QWidget(parent)
{
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(4);
    // The state is captured by copy: the colour function can be called long after this
    // constructor, when the caller's reference may no longer be valid.
    const TeintePalette teinte = [etat](const QPalette &p) { return couleur(etat, p); };
    if (const QString nom = symbole(etat); !nom.isEmpty())
        rangee->addWidget(new Symbole(nom, teinte, 11), 0, Qt::AlignVCenter);
    auto *mot = new QLabel(texte(etat));
    mot->setTextFormat(Qt::PlainText);
    mot->setFont(StyleBarre::police(11, QFont::Medium));
    StyleBarre::colorer(mot, teinte);
    rangee->addWidget(mot, 0, Qt::AlignVCenter);
    // The symbol is only painted and carries no text, so the word is given as the name for
    // assistive tools.
    setAccessibleName(mot->text());
}

QString Etiquette::texte(const Etat &etat)
{
    switch (etat.cas) {
    case Etat::Cas::reponse:
        return Localisation::texte(u"Réponse");
    case Etat::Cas::erreur:
        return Localisation::texte(u"Erreur");
    case Etat::Cas::envoi:
    case Etat::Cas::attente:
        break;
    }
    // Sending and waiting share this answer. The switch has no default, which lets the compiler
    // warn if a state is added without being handled here; the same holds for the symbol and the
    // colour.
    return Localisation::texte(u"En cours");
}

QString Etiquette::symbole(const Etat &etat)
{
    switch (etat.cas) {
    case Etat::Cas::reponse:
        return u"checkmark.circle.fill"_s;
    case Etat::Cas::erreur:
        return u"xmark.circle.fill"_s;
    case Etat::Cas::envoi:
    case Etat::Cas::attente:
        break;
    }
    return QString();
}

QColor Etiquette::couleur(const Etat &etat, const QPalette &palette)
{
    switch (etat.cas) {
    case Etat::Cas::reponse:
        return StyleBarre::reussite(palette);
    case Etat::Cas::erreur:
        return StyleBarre::erreur(palette);
    case Etat::Cas::envoi:
    case Etat::Cas::attente:
        break;
    }
    return StyleBarre::secondaire(palette);
}

// Starts its own timers: the indicator's always, the elapsed time's only when a start is known.
// Without one, ecoule_ stays null and seconde_ stays 0.
Attente::Attente(const QString &texte, std::optional<QDateTime> depuis, const plateforme::Horloge &horloge,
                 plateforme::Planificateur &planificateur, QWidget *parent)
    : QWidget(parent)
    , horloge_(horloge)
    , planificateur_(planificateur)
    , depuis_(std::move(depuis))
    , indicateur_(new Indicateur)
    , texte_(new QLabel(texte))
{
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(20, 20, 20, 20);
    rangee->setSpacing(10);
    rangee->addWidget(indicateur_, 0, Qt::AlignVCenter);
    texte_->setTextFormat(Qt::PlainText);
    texte_->setFont(StyleBarre::police(13.5));
    StyleBarre::colorer(texte_, StyleBarre::secondaire);
    rangee->addWidget(texte_, 0, Qt::AlignVCenter);
    if (depuis_) {
        ecoule_ = new QLabel(duree(*depuis_, horloge_.maintenant()));
        ecoule_->setTextFormat(Qt::PlainText);
        QFont police = StyleBarre::police(12);
        ecoule_->setFont(police);
        StyleBarre::colorer(ecoule_, StyleBarre::tertiaire);
        rangee->addWidget(ecoule_, 0, Qt::AlignVCenter);
        programmerSeconde();
    }
    rangee->addStretch(1);
    programmerTour();
}

Attente::~Attente()
{
    // Both callbacks capture this and re-arm themselves, so a pending one must not survive the
    // view.
    planificateur_.annuler(seconde_);
    planificateur_.annuler(tour_);
}

void Attente::programmerSeconde()
{
    // La prochaine seconde pleine comptée depuis le début de l'attente.
    const qint64 ecoule = depuis_->msecsTo(horloge_.maintenant());
    // Aims at the next whole second since the start, not at a flat 1000 ms, so a late callback
    // doesn't shift those that follow. At 2300 ms elapsed the delay is 700; at exactly 2000 it is
    // 1000, so it is never zero there. If the start lies 400 ms in the future, the delay is 400,
    // which lands on the start itself.
    const qint64 delai = ecoule < 0 ? -ecoule : 1000 - ecoule % 1000;
    seconde_ = planificateur_.apres(std::chrono::milliseconds(delai), [this] {
        // The timer has fired, so its identifier no longer designates anything to cancel;
        // programmerSeconde then stores the next one.
        seconde_ = 0;
        ecoule_->setText(duree(*depuis_, horloge_.maintenant()));
        programmerSeconde();
    });
}

void Attente::programmerTour()
{
    tour_ = planificateur_.apres(std::chrono::milliseconds(125), [this] {
        tour_ = 0;
        // The member is declared as a plain QWidget because Indicateur is local to this source
        // file. The cast holds as long as the constructor is the one place that sets it, with an
        // Indicateur.
        static_cast<Indicateur *>(indicateur_)->tourner();
        programmerTour();
    });
}

// Splits the interval into whole minutes and seconds and lets ICU write them in the interface
// language. 125,300 ms gives 125 seconds, so 2 minutes and 5 seconds; 120,000 ms gives 2 minutes
// alone; 500 ms gives 0 seconds.
QString Attente::duree(const QDateTime &depuis, const QDateTime &a)
{
    const qint64 millisecondes = depuis.msecsTo(a);
    // This test also brings negative intervals to zero, as when the clock is set back.
    const qint64 secondes = millisecondes < 1000 ? 0 : millisecondes / 1000;
    const qint64 minutes = secondes / 60;
    const qint64 reste = secondes % 60;

    // ICU calls do nothing once this code holds a failure, so one variable is passed through all
    // of them and the outcome is judged at the end. On failure the bare number of seconds is
    // returned.
    UErrorCode erreur = U_ZERO_ERROR;
    const icu::Locale langue(Localisation::partagee().locale().name().toUtf8().constData());
    const icu::MeasureFormat format(langue, UMEASFMT_WIDTH_NARROW, erreur);
    std::vector<icu::Measure> mesures;
    if (minutes > 0)
        mesures.emplace_back(icu::Formattable(int64_t(minutes)), icu::MeasureUnit::createMinute(erreur), erreur);
    // Seconds are kept when there are no minutes, even at zero, so the list is never empty.
    if (reste > 0 || minutes == 0)
        mesures.emplace_back(icu::Formattable(int64_t(reste)), icu::MeasureUnit::createSecond(erreur), erreur);
    icu::UnicodeString sortie;
    icu::FieldPosition position;
    if (U_SUCCESS(erreur))
        format.formatMeasures(mesures.data(), int32_t(mesures.size()), sortie, position, erreur);
    if (U_FAILURE(erreur))
        return QString::number(secondes);
    // Both sides hold UTF-16, so the buffer is copied as it is. The length is passed because
    // getBuffer doesn't promise a terminating null.
    return QString(reinterpret_cast<const QChar *>(sortie.getBuffer()), sortie.length());
}

// The pieces go into corps_, a layout nested above the notice, so those added by later steps still
// appear before it. The first step runs here, once the layouts exist, so the top of the reply is
// there as soon as the view is built.
VueMarkdown::VueMarkdown(ApercuReponse apercu, plateforme::Planificateur &planificateur, QWidget *parent)
    : QWidget(parent)
    , planificateur_(planificateur)
    , apercu_(std::move(apercu))
    , corps_(new QVBoxLayout)
{
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(10);
    corps_->setContentsMargins(0, 0, 0, 0);
    corps_->setSpacing(10);
    pile->addLayout(corps_);
    if (apercu_.tronquee) {
        avis_ = new QLabel(Localisation::texte(u"Réponse trop longue : seul son début est montré. « Copier » la "
                                               u"copie en entier."));
        avis_->setTextFormat(Qt::PlainText);
        avis_->setWordWrap(true);
        avis_->setFont(StyleBarre::police(12.5));
        StyleBarre::colorer(avis_, StyleBarre::secondaire);
        avis_->setObjectName(u"avis"_s);
        pile->addWidget(avis_);
    }
    pile->addStretch(1);
    construireEtape();
}

VueMarkdown::~VueMarkdown()
{
    // A step still waiting would call back into a destroyed view.
    planificateur_.annuler(etape_);
}

// Places pieces until either limit is reached, then schedules the rest. Limits are tested before a
// piece is placed, so the last may exceed them: with pieces of 900 characters, the third still
// goes in at 1800 and the step ends at 2700. At least one piece is placed per step while any
// remain, so even a very long one can't stall the construction.
void VueMarkdown::construireEtape()
{
    etape_ = 0;
    qsizetype pieces = 0;
    qsizetype caracteres = 0;
    while (!construite() && pieces < piecesParEtape && caracteres < caracteresParEtape) {
        caracteres += apercu_.pieces[suivante_].texte.size();
        placer(suivante_++);
        ++pieces;
    }
    // A zero delay hands control back to the event loop between steps. Once the last piece is
    // placed nothing is scheduled, and etape_ stays 0.
    if (!construite())
        etape_ = planificateur_.apres(std::chrono::milliseconds(0), [this] { construireEtape(); });
}

// Adds one piece at the end of the reply. Ranks must come in order, without gaps: a piece that
// continues a block goes into courant_, which an earlier call left pointing at that block's
// column.
void VueMarkdown::placer(qsizetype rang)
{
    const PieceReponse &piece = apercu_.pieces[rang];
    // Long blocks may be cut into several pieces sharing a block number; only the first creates
    // the frame. The rank is tested first so that the piece before number 0 is never read.
    const bool nouveauBloc = rang == 0 || apercu_.pieces[rang - 1].bloc != piece.bloc;
    const TeintePalette principal = [](const QPalette &p) { return StyleBarre::primaire(p); };
    const TeintePalette discret = StyleBarre::secondaire;
    // Les pièces d'un même bloc se suivent sans espace, comme les lignes d'une seule étiquette.
    const auto colonne = [] {
        auto *pieces = new QVBoxLayout;
        pieces->setContentsMargins(0, 0, 0, 0);
        pieces->setSpacing(0);
        return pieces;
    };
    switch (piece.genre) {
    case BlocMarkdown::Genre::titre: {
        const double taille = piece.niveau == 1 ? 18 : piece.niveau == 2 ? 16 : 14.5;
        QLabel *titre = etiquette(enLigne(piece.texte), StyleBarre::police(taille, QFont::DemiBold), principal);
        if (nouveauBloc) {
            // The extra space above goes to the first piece only; on the next ones it would open a
            // gap inside the title.
            titre->setContentsMargins(0, 2, 0, 0);
            courant_ = colonne();
            corps_->addLayout(courant_);
        }
        courant_->addWidget(titre);
        break;
    }
    case BlocMarkdown::Genre::paragraphe:
        if (nouveauBloc) {
            courant_ = colonne();
            corps_->addLayout(courant_);
        }
        courant_->addWidget(etiquette(enLigne(piece.texte), StyleBarre::police(14), principal));
        break;
    // A list needs two levels: liste_ holds the items for the whole block, while courant_ holds
    // the text of the current item. Both outlive the call, since a list can be spread over several
    // steps.
    case BlocMarkdown::Genre::liste: {
        if (nouveauBloc) {
            liste_ = new QVBoxLayout;
            liste_->setSpacing(5);
            corps_->addLayout(liste_);
        }
        // Only an item's first piece creates a row and its mark. The following ones join the same
        // column, so they line up under the text and not under the mark.
        if (piece.premiere) {
            auto *rangee = new QHBoxLayout;
            rangee->setSpacing(8);
            // Une marque n'a ni style ni lien : du texte simple, sans la mise en page d'un document.
            auto *etiquetteMarque = new QLabel(piece.marque);
            etiquetteMarque->setTextFormat(Qt::PlainText);
            etiquetteMarque->setFont(StyleBarre::police(14));
            StyleBarre::colorer(etiquetteMarque, discret);
            etiquetteMarque->setObjectName(u"marque"_s);
            etiquetteMarque->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            rangee->addWidget(etiquetteMarque, 0, Qt::AlignTop);
            courant_ = colonne();
            rangee->addLayout(courant_, 1);
            liste_->addLayout(rangee);
        }
        courant_->addWidget(etiquette(enLigne(piece.texte), StyleBarre::police(14), principal), 0, Qt::AlignTop);
        break;
    }
    case BlocMarkdown::Genre::code: {
        if (nouveauBloc) {
            auto *fond = new BlocCode;
            courant_ = colonne();
            courant_->setContentsMargins(10, 10, 10, 10);
            fond->setLayout(courant_);
            corps_->addWidget(fond);
        }
        // Code skips enLigne, so asterisks and the like stay as written. The label comes back set
        // for rich text, and the next line switches it to plain text so that a tag such as <b> is
        // shown and not interpreted.
        QLabel *code = etiquette(piece.texte, StyleBarre::policeChasseFixe(12.5), principal);
        code->setTextFormat(Qt::PlainText);
        code->setTextInteractionFlags(Qt::TextSelectableByMouse);
        code->setWordWrap(false);
        courant_->addWidget(code);
        break;
    }
    case BlocMarkdown::Genre::citation:
        if (nouveauBloc) {
            auto *rangee = new QHBoxLayout;
            rangee->setSpacing(10);
            rangee->addWidget(new TraitCitation);
            courant_ = colonne();
            rangee->addLayout(courant_, 1);
            corps_->addLayout(rangee);
        }
        courant_->addWidget(etiquette(enLigne(piece.texte), StyleBarre::police(14), discret));
        break;
    case BlocMarkdown::Genre::separateur:
        corps_->addWidget(separateur());
        break;
    }
}

// Shared by all text pieces. The label has no parent yet; the layout that receives it gives it
// one, and with it an owner.
QLabel *VueMarkdown::etiquette(const QString &texte, const QFont &police, TeintePalette teinte)
{
    auto *vue = new EtiquetteReponse(texte);
    vue->setTextFormat(Qt::RichText);
    vue->setWordWrap(true);
    vue->setFont(police);
    vue->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // With this off, a click emits linkActivated, relayed by lienActive, so the decision to open
    // an address stays with VueConversation::ouvrirLien.
    vue->setOpenExternalLinks(false);
    StyleBarre::colorer(vue, std::move(teinte));
    connect(vue, &QLabel::linkActivated, this, &VueMarkdown::lienActive);
    return vue;
}

// Turns the inline segments into Qt rich text. The outer span keeps runs of spaces, which HTML
// would otherwise merge into one.
QString VueMarkdown::enLigne(const QString &texte)
{
    QString html = u"<span style=\"white-space: pre-wrap\">"_s;
    for (const SegmentMarkdown &segment : MarkdownSimple::enLigne(texte)) {
        // Escaping comes first: done later, it would also escape the tags added below, including
        // the line breaks, and they would show as text.
        QString morceau = segment.texte.toHtmlEscaped();
        morceau.replace(u'\n', u"<br/>"_s);
        if (segment.code)
            morceau = u"<code style=\"font-family: monospace\">"_s + morceau + u"</code>"_s;
        if (segment.barre)
            morceau = u"<s>"_s + morceau + u"</s>"_s;
        if (segment.italique)
            morceau = u"<i>"_s + morceau + u"</i>"_s;
        if (segment.gras)
            morceau = u"<b>"_s + morceau + u"</b>"_s;
        // The link wraps everything else, so an italic and bold link gives a, then b, then i
        // around the text. The address is escaped too, otherwise a quotation mark in it would
        // close the attribute early.
        if (segment.lien)
            morceau = u"<a href=\""_s + segment.lien->toHtmlEscaped() + u"\">"_s + morceau + u"</a>"_s;
        html += morceau;
    }
    return html + u"</span>"_s;
}

VueConversation::VueConversation(ModeleBarre &modele, const plateforme::Horloge &horloge,
                                 plateforme::Planificateur &planificateur, plateforme::EspaceTravail &espace,
                                 QWidget *parent)
    : QWidget(parent)
    , modele_(modele)
    , horloge_(horloge)
    , planificateur_(planificateur)
    , espace_(espace)
    , nom_(new QLabel)
    , question_(new QLabel)
    , enteteEtat_(new QWidget)
    , zoneContenu_(new QWidget)
    , copier_(new QToolButton)
{
    // The height is fixed from sizeHint, so a long reply scrolls inside the pane instead of
    // enlarging it.
    setFixedHeight(sizeHint().height());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);

    auto *entete = new QHBoxLayout;
    entete->setContentsMargins(20, 14, 20, 0);
    entete->setSpacing(10);
    entete->addWidget(new PastilleAgent(24), 0, Qt::AlignVCenter);
    nom_->setTextFormat(Qt::PlainText);
    nom_->setFont(StyleBarre::police(13, QFont::DemiBold));
    entete->addWidget(nom_, 0, Qt::AlignVCenter);
    entete->addStretch(1);
    auto *etat = new QHBoxLayout(enteteEtat_);
    etat->setContentsMargins(0, 0, 0, 0);
    entete->addWidget(enteteEtat_, 0, Qt::AlignVCenter);
    pile->addLayout(entete);

    question_->setTextFormat(Qt::PlainText);
    question_->setWordWrap(true);
    question_->setFont(StyleBarre::police(12.5));
    StyleBarre::colorer(question_, StyleBarre::secondaire);
    question_->setContentsMargins(20, 6, 20, 12);
    // Deux lignes au plus, marges comprises.
    question_->setMaximumHeight(2 * QFontMetrics(question_->font()).lineSpacing() + 6 + 12);
    pile->addWidget(question_);

    pile->addWidget(separateur());
    auto *zone = new QVBoxLayout(zoneContenu_);
    zone->setContentsMargins(0, 0, 0, 0);
    zone->setSpacing(0);
    // The stretch gives the content all the height left by the header, the question and the
    // footer.
    pile->addWidget(zoneContenu_, 1);
    pile->addWidget(separateur());

    auto *pied = new QWidget;
    pied->setFixedHeight(int(Mesures::pied));
    auto *rangee = new QHBoxLayout(pied);
    rangee->setContentsMargins(16, 0, 16, 0);
    rangee->setSpacing(14);
    // Le nom du programme, tel quel dans toutes les langues.
    auto *programme = new QLabel(u"Pimlet"_s);
    programme->setFont(StyleBarre::police(11, QFont::DemiBold));
    StyleBarre::colorer(programme, StyleBarre::tertiaire);
    rangee->addWidget(programme, 0, Qt::AlignVCenter);
    rangee->addStretch(1);
    copier_->setAutoRaise(true);
    copier_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    copier_->setFont(StyleBarre::police(11.5, QFont::Medium));
    // A click on the button leaves the keyboard focus where it was, so typing can go on.
    copier_->setFocusPolicy(Qt::NoFocus);
    connect(copier_, &QToolButton::clicked, this, &VueConversation::copier);
    rangee->addWidget(copier_, 0, Qt::AlignVCenter);
    indice_ = new QLabel;
    indice_->setFont(StyleBarre::police(11.5, QFont::Medium));
    StyleBarre::colorer(indice_, StyleBarre::secondaire);
    rangee->addWidget(indice_, 0, Qt::AlignVCenter);
    fermer_ = new QWidget;
    fermer_->setLayout(new QHBoxLayout);
    fermer_->layout()->setContentsMargins(0, 0, 0, 0);
    rangee->addWidget(fermer_, 0, Qt::AlignVCenter);
    pile->addWidget(pied);

    intitulerPied();
    definirCopiee(false);
    // A first reading shows the present state at once, without waiting for a signal. It comes
    // after the footer is complete, because it sets the visibility of the copy button.
    suivreModele();
    connect(&modele_, &ModeleBarre::change, this, &VueConversation::suivreModele);
    connect(&modele_, &ModeleBarre::conversationChangee, this, &VueConversation::suivreModele);
    // Une autre langue : le pied, l'étiquette et le contenu se refont dans la nouvelle.
    connect(&Localisation::partagee(), &Localisation::langueChangee, this, [this] {
        intitulerPied();
        definirCopiee(copiee_);
        // Without this reset, suivreModele would find the state unchanged and return before
        // rebuilding the label and content in the new language.
        etatAffiche_.reset();
        suivreModele();
    });
}

void VueConversation::intitulerPied()
{
    indice_->setText(Localisation::texte(u"Tapez pour chercher autre chose"));
    // Removes the previous hint before adding the new one. The search is limited to direct
    // children: each destroys its own descendants, and a recursive list would delete those twice.
    qDeleteAll(fermer_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    fermer_->layout()->addWidget(
        new Indication(Localisation::texte(u"Fermer"), TouchesBarre::capuchons(ToucheSpeciale::echappement)));
}

VueConversation::~VueConversation()
{
    // Several clicks can leave several timers pending, so all the recorded ones are cancelled.
    for (const auto id : std::as_const(finsCopie_))
        planificateur_.annuler(id);
}

QSize VueConversation::sizeHint() const
{
    // Le volet prend la hauteur de la barre en conversation, moins le champ et son séparateur.
    return {680, int(Mesures::conversation - Mesures::rangeeSaisie - Mesures::separateur)};
}

QString VueConversation::nomAffiche(const Agent &agent)
{
    // Only a missing name leads to the default wording.
    return agent.nom ? *agent.nom : Localisation::texte(u"Votre assistant");
}

// Brings the pane in line with the model. Both model signals lead here, so it must bear being
// called when nothing has changed: the name and question are simply set again, while the label and
// content are rebuilt only for a new state.
void VueConversation::suivreModele()
{
    nom_->setText(nomAffiche(modele_.agent()));
    const auto &conversation = modele_.conversation();
    if (!conversation) {
        question_->clear();
        // Forgetting the state makes the next conversation build its content even if it begins in
        // the same state as the last one.
        etatAffiche_.reset();
        // Deleting the content also destroys the widgets inside it, which the next pointers
        // designate; they are cleared because the accessors hand them out.
        delete contenu_;
        contenu_ = nullptr;
        attente_ = nullptr;
        markdown_ = nullptr;
        reessayer_ = nullptr;
        aide_ = nullptr;
        delete etiquette_;
        etiquette_ = nullptr;
        copier_->setVisible(false);
        return;
    }
    question_->setText(conversation->question);
    // Keeping the existing widgets here preserves the scroll position, the selected text and the
    // running indicator.
    if (etatAffiche_ == conversation->etat)
        return;
    etatAffiche_ = conversation->etat;
    delete etiquette_;
    etiquette_ = new Etiquette(conversation->etat);
    enteteEtat_->layout()->addWidget(etiquette_);
    construireContenu(*conversation);
    copier_->setVisible(conversation->etat.cas == Etat::Cas::reponse);
}

// Replaces the content with the widget for the given state. The old one is destroyed first, so
// contenu_ is stale until the switch sets it; each of the four states must do so before the final
// addWidget.
void VueConversation::construireContenu(const ModeleBarre::Conversation &conversation)
{
    delete contenu_;
    attente_ = nullptr;
    markdown_ = nullptr;
    reessayer_ = nullptr;
    aide_ = nullptr;
    const Etat &etat = conversation.etat;
    switch (etat.cas) {
    case Etat::Cas::envoi:
        // No start is passed while sending, so no elapsed time is shown; the waiting state below
        // passes its own.
        attente_ = new Attente(Localisation::texte(u"Envoi…"), std::nullopt, horloge_, planificateur_);
        contenu_ = attente_;
        break;
    case Etat::Cas::attente:
        attente_ = new Attente(TextesAssistant::reflechit(modele_.agent()), etat.depuis, horloge_, planificateur_);
        contenu_ = attente_;
        break;
    case Etat::Cas::reponse: {
        auto *defilement = new QScrollArea;
        defilement->setFrameShape(QFrame::NoFrame);
        // The inner widget follows the width of the viewport, which makes the labels wrap, and its
        // height can grow as later steps add pieces.
        defilement->setWidgetResizable(true);
        defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        defilement->viewport()->setAutoFillBackground(false);
        auto *marges = new QWidget;
        auto *cadre = new QVBoxLayout(marges);
        cadre->setContentsMargins(20, 16, 20, 16);
        markdown_ = new VueMarkdown(ApercuReponse::depuis(etat.texte), planificateur_);
        connect(markdown_, &VueMarkdown::lienActive, this, &VueConversation::ouvrirLien);
        cadre->addWidget(markdown_);
        defilement->setWidget(marges);
        contenu_ = defilement;
        break;
    }
    case Etat::Cas::erreur: {
        auto *erreur = new QWidget;
        auto *pile = new QVBoxLayout(erreur);
        pile->setContentsMargins(20, 20, 20, 20);
        pile->setSpacing(14);
        auto *ligne = new QHBoxLayout;
        ligne->setSpacing(6);
        ligne->addWidget(new Symbole(u"exclamationmark.triangle.fill"_s, {}, 14), 0, Qt::AlignTop);
        auto *message = new QLabel(etat.texte);
        message->setTextFormat(Qt::PlainText);
        message->setWordWrap(true);
        message->setFont(StyleBarre::police(13.5));
        message->setTextInteractionFlags(Qt::TextSelectableByMouse);
        ligne->addWidget(message, 1);
        pile->addLayout(ligne);
        if (!etat.aide.isEmpty()) {
            // Ce que l'on peut y faire, sous la phrase, aligné sur elle.
            aide_ = new QLabel(etat.aide);
            aide_->setTextFormat(Qt::PlainText);
            aide_->setWordWrap(true);
            aide_->setFont(StyleBarre::police(12.5));
            aide_->setTextInteractionFlags(Qt::TextSelectableByMouse);
            StyleBarre::colorer(aide_, StyleBarre::secondaire);
            // The left margin of 20 is the 14 of the triangle plus the 6 of spacing in the row
            // above, so the two texts start at the same place. Changing either number means
            // changing this one.
            aide_->setContentsMargins(20, 0, 0, 0);
            pile->addWidget(aide_);
        }
        // Le bouton des cartes, tiré de la charte comme les autres.
        reessayer_ = new BoutonSecondaire(Localisation::texte(u"Réessayer"));
        connect(reessayer_, &QAbstractButton::clicked, this, [this] { modele_.reessayer(); });
        pile->addWidget(reessayer_, 0, Qt::AlignLeft);
        pile->addStretch(1);
        contenu_ = erreur;
        break;
    }
    }
    zoneContenu_->layout()->addWidget(contenu_);
}

// Copies the reply through the model, then shows the confirmation for dureeCopie. The identifier
// is known only once apres returns, yet the callback needs it to remove itself from the list; a
// shared value, filled in afterwards, gives it access.
void VueConversation::copier()
{
    modele_.copierReponse();
    definirCopiee(true);
    // Chaque clic rend son « Copié » après son propre délai ; un clic plus ancien n'est pas annulé.
    auto id = std::make_shared<plateforme::Planificateur::IdMinuterie>(0);
    *id = planificateur_.apres(dureeCopie, [this, id] {
        // A timer that has fired leaves the list, so the destructor cancels only those still
        // pending.
        finsCopie_.removeOne(*id);
        definirCopiee(false);
    });
    finsCopie_.append(*id);
}

void VueConversation::changeEvent(QEvent *evenement)
{
    // L'icône de « Copier » est une image : elle se refait dans la palette du lieu où la vue se montre.
    if (evenement->type() == QEvent::PaletteChange)
        definirCopiee(copiee_);
    QWidget::changeEvent(evenement);
}

// The flag, icon and text change together here. Calling it with the present value merely refreshes
// them, which is how palette and language changes use it.
void VueConversation::definirCopiee(bool copiee)
{
    copiee_ = copiee;
    const QColor couleur = StyleBarre::secondaire(palette());
    copier_->setIcon(iconeSymbole(copiee ? u"checkmark"_s : u"doc.on.doc"_s, couleur));
    copier_->setText(copiee ? Localisation::texte(u"Copié") : Localisation::texte(u"Copier"));
}

void VueConversation::ouvrirLien(const QString &adresse)
{
    // Seule une adresse web ou de courrier s'ouvre, quoi que dise le texte riche.
    const auto suivable = MarkdownSimple::lienSuivable(adresse);
    if (!suivable)
        return;
    // The address must pass both the link filter and the parser; if either yields nothing, the
    // click has no effect. The result of opening is deliberately ignored.
    if (const auto lien = Adresse::analyser(*suivable))
        (void)espace_.ouvrir(*lien);
}

} // namespace corvane::vues
