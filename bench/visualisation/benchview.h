#pragma once
// The engine's side of the visualisation for the benchmarks: the view the engine hands its display
// cycle to (nothing, or the visualisation's logic), and the host that gives the engine that view.

#include "zeptor/engine/simhost.h"
#include "zeptor/visualisation/visualis.h"

#include <memory>

namespace zeptor::bench {

/// Two controller functions, both due at every base step; function 1 records a course point.
/// Ten of its variables are shown.
inline const char* const kProgram =
    "GRAF EING;E1;0.5 PSUM;S1;0 P;0.5 I;0.01;0 D;0.1;0\r\n"
    "MUSI;M1;0.99 BEGR;10;-10;Z1 LOFI;0.5;1 AUSG;O1;0 ENDE;0\r\n"
    "EING;E2;0.3 PSUM;S2;0 P;0.8 I;0.02;0\r\n"
    "MUSI;M2;0.9 GRWM;5;-5;W2 AUSG;O2;0 ENDE;0\r\n"
    "STOP\r\n";
inline const char* const kShown[] = {"E1", "S1", "M1", "Z1", "O1", "E2", "S2", "M2", "W2", "O2"};

/// The engine's view: nothing shown, or the visualisation's logic.
class BenchView : public SimulationView {
public:
    explicit BenchView(Visualis* v) : v_(v) {}
    LGBADType& LGBAD() override { return v_ ? v_->LGBAD : block_; }
    void InitDDCSim() override {}
    void ErstAbfrage() override
    {
        if (v_)
            v_->ErstAbfrage();
    }
    void Anzeige(std::uint16_t Takt) override
    {
        if (v_)
            v_->Anzeige(Takt);
    }
    void AktGrafBuf() override
    {
        if (v_)
            v_->AktGrafBuf();
    }
    void SetStart(bool) override {}
    void SetStop(bool e) override { halt_ = e; }
    void SetWeiter(bool) override {}
    bool haltEnabled() const override { return halt_; }
    void Close() override {}
    void GrenzAnz(const LimitDisplayInfo&) override {}
    double barValue(int i) const override { return v_ ? v_->barValue(i) : 0.0; }
    SimValueTable* valueTable() override { return v_ ? &v_->simTable : &table_; }

private:
    Visualis* v_;
    LGBADType block_{};
    SimValueTable table_;
    bool halt_ = false;
};

class BenchHost : public SimulationHost {
public:
    std::unique_ptr<BenchView> view;
    SimulationView* createVisualisation() override { return view.get(); }
    void setSimulationStatus(const QString&) override {}
};

} // namespace zeptor::bench
