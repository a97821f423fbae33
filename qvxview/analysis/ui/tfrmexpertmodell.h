#pragma once
// The wizard "Assistent zur Modellbildung" (form frmExpertModell) of the stepwise approximation:
// a tool window that stays on top, without border icons, while the user marks the three ranges in
// the curve window. Its panel lists the six borders, each with two text lines, a status picture
// (the arrow at the current border, the tick at a done one, copied from the hidden templates
// imgPfeil and imgOK) and the small marker picture of its range colour. After the sixth border the
// progress panel with the blue gauge shows, and the search drives the gauge.
//
// The search runs on the window thread without handling events; the gauge repaints itself
// directly whenever its fill or its percentage changes, so that it visibly advances.

#include "qvxview/analysis/identification.h"
#include "qvxview/curves/modemachine.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QFrame;
class QLabel;

namespace qvxview::ui {

/// A gauge with a blue fill from the left and the percentage in the middle.
class TGauge : public QWidget {
    Q_OBJECT
public:
    explicit TGauge(QWidget* parent = nullptr);
    void setMaxValue(int maximum);
    void setProgress(int progress);
    int MaxValue() const { return max_; }
    int Progress() const { return progress_; }
    /// The shown share, 0..100.
    int PercentDone() const;
    /// How often a change of the shown share repainted the gauge at once.
    int directRepaints() const { return repaints_; }
    QSize sizeHint() const override { return {240, 20}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void changed();
    int fillWidth() const;

    int max_ = 100;
    int progress_ = 0;
    int shownFill_ = 0;
    int shownPercent_ = 0;
    int repaints_ = 0;
};

inline const QString kWizardCaption = QStringLiteral("Assistent zur Modellbildung");

class TfrmExpertModell : public QWidget, public WizardPort, public SearchProgress {
    Q_OBJECT
public:
    explicit TfrmExpertModell(QWidget* owner);
    ~TfrmExpertModell() override;

    /// Runs once when the window is released (before it goes).
    void setReleaseHook(std::function<void()> hook) { releaseHook_ = std::move(hook); }

    QFrame* pnlAssistent() const { return assistant_; }
    QFrame* pnlFortschritt() const { return progressPanel_; }
    TGauge* ggeFortschritt() const { return gauge_; }
    QLabel* imgPfeil() const { return arrow_; }
    QLabel* imgOK() const { return tick_; }
    /// imgLeftVorSp .. imgRightDyn.
    QLabel* statusImage(RangeMarker item) const { return status_[static_cast<std::size_t>(item)]; }
    /// Image1 .. Image6.
    QLabel* markerImage(RangeMarker item) const { return markers_[static_cast<std::size_t>(item)]; }
    /// The two text lines of a step.
    QString stepText(RangeMarker item) const;
    /// The template a status image shows now; nothing for an empty one.
    std::optional<WizardPicture> shownPicture(RangeMarker item) const;

    // WizardPort
    void setItemPicture(RangeMarker item, WizardPicture picture) override;
    void showProgress() override;
    void release() override;

    // SearchProgress
    void setMaximum(int maximum) override;
    void setProgress(int progress) override;

private:
    QFrame* assistant_ = nullptr;
    QFrame* progressPanel_ = nullptr;
    TGauge* gauge_ = nullptr;
    QLabel* arrow_ = nullptr;
    QLabel* tick_ = nullptr;
    std::array<QLabel*, kRangeMarkerCount> status_{};
    std::array<QLabel*, kRangeMarkerCount> markers_{};
    std::array<QLabel*, 2 * kRangeMarkerCount> lines_{};
    std::array<std::optional<WizardPicture>, kRangeMarkerCount> shown_{};
    std::function<void()> releaseHook_;
    bool released_ = false;
};

} // namespace qvxview::ui
