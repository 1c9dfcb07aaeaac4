#pragma once
// Design names of the panel window's controls, shared by the window and the tests. A switch or
// lamp picture's name is also the "figura" property it shows.

namespace korvel::simuladores::io_panel::qt::nomes_form1 {

inline constexpr const char* janela = "Form1";
inline constexpr const char* texto_recebido = "Label1"; // hidden: the last output text
inline constexpr const char* tipo_clp = "Frame1";
inline constexpr const char* modelos[] = {"Option1", "Option2", "Option3"}; // KT-RV11, RV12, RV13
inline constexpr const char* placa = "Picture1";
inline constexpr const char* marca_modelo = "Shape3";
inline constexpr const char* reles[] = {"Image1", "Image2", "Image3", "Image4"}; // Q1..Q4

// Lit, then unlit, per output Q1..Q6.
inline constexpr const char* lampadas_acesas[] = {"Picture21", "Picture20", "Picture19",
                                                  "Picture18", "Picture30", "Picture31"};
inline constexpr const char* lampadas_apagadas[] = {"Picture11", "Picture10", "Picture9",
                                                    "Picture8",  "Picture32", "Picture33"};
// Released and pressed picture per input I1..I8; the digit over it is named after the input.
inline constexpr const char* chaves_soltas[] = {"Picture2", "Picture3", "Picture4",  "Picture5",
                                                "Picture6", "Picture7", "Picture24", "Picture25"};
inline constexpr const char* chaves_pressionadas[] = {"Picture12", "Picture13", "Picture14", "Picture15",
                                                      "Picture16", "Picture17", "Picture22", "Picture23"};

// The analog inputs (knobs on M15, M16) and outputs (displays of M17, M18).
inline constexpr const char* quadro_analogico = "Frame2";
inline constexpr const char* botoes_analogicos[] = {"Picture29", "Picture27"};
inline constexpr const char* campos_ma[] = {"Text4", "Text2"};
inline constexpr const char* links_botoes[] = {"Label9", "Label6"};
inline constexpr const char* legendas_ma[] = {"Label7", "Label8"};
inline constexpr const char* displays[] = {"Label16", "Label17"};
inline constexpr const char* legendas_displays[] = {"Label18", "Label19"};

inline constexpr const char* legenda_24v = "Label3";
inline constexpr const char* legenda_0v = "Label4";
inline constexpr const char* timer_displays = "Timer1";
inline constexpr const char* timer_botao = "Timer2"; // repeats a held knob's step

} // namespace korvel::simuladores::io_panel::qt::nomes_form1
