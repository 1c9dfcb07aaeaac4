#pragma once
// An analog input knob of the panel: turned by holding a mouse button on it, one pass at a time. Its
// raw value 0..1000 goes to the simulation as a memory, its angle turns the knob's picture.

namespace korvel::simuladores::io_panel {

inline constexpr double pi_painel = 3.14159265359;
inline constexpr double angulo_carga = 6.28318530718; // at load
inline constexpr double angulo_maximo = 4.7;          // raw 1000
inline constexpr double angulo_minimo = 9.2;          // raw 0
inline constexpr int valor_selecao = 4;               // after a model with knobs is selected

enum class BotaoMouse { nenhum = 0, esquerdo = 1, direito = 2 };

struct BotaoAnalogico {
    double angulo = angulo_carga;
    int valor = 0;
    int passe = 0; // restarts at 0 on each press
};

// One pass of the turning loop: the left button raises, the right lowers. The first pass moves one
// step, passes 2 to 5 pause, later passes move one step and after the 30th ten more (while under 950
// going up, over 50 going down); past the end of the angle the steps of that pass after the first are
// taken back.
void passe(BotaoAnalogico& b, BotaoMouse botao);

// Selecting a model with knobs.
void reinicia(BotaoAnalogico& b);

} // namespace korvel::simuladores::io_panel
