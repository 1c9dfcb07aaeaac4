#pragma once
// Design names of the tank window's controls that the tests reach. A picture's "figura" property
// says what it shows.

namespace korvel::simuladores::tank_level::qt::nomes_form1 {

inline constexpr const char* janela = "Form1";
inline constexpr const char* texto_recebido = "Label12"; // hidden: the last output text

inline constexpr const char* liquido = "Picture1";
inline constexpr const char* tanque = "Picture2";
inline constexpr const char* bomba = "Picture3";
inline constexpr const char* jorro = "Picture4";
inline constexpr const char* base = "Picture5";
inline constexpr const char* valvula = "Picture6";

inline constexpr const char* lampada_q2 = "Shape12";
inline constexpr const char* lampada_q3 = "Shape15";
inline constexpr const char* lampada_q4 = "Shape16";
inline constexpr const char* lampada_i3 = "Shape4";
inline constexpr const char* lampada_i4 = "Shape11";

inline constexpr const char* botoes[] = {"Command1", "Command2"}; // "Liga" on I1, "Desliga" on I2
// The link labels: what each output and input shows, Q1..Q4 and I1..I4.
inline constexpr const char* saidas[] = {"Label1", "Label3", "Label14", "Label16"};
inline constexpr const char* entradas[] = {"Label19", "Label20", "Label2", "Label21"};

inline constexpr const char* timer_planta = "Timer1";

} // namespace korvel::simuladores::tank_level::qt::nomes_form1
