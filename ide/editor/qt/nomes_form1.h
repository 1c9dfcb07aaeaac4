#pragma once
// Design names of the main window's controls that other windows, the shell and the tests reach.
// The window creates its controls under these names; everyone else finds them by the same constant.

namespace korvel::editor::qt::nomes_form1 {

inline constexpr const char* janela = "Form1";

// Menu actions.
inline constexpr const char* abrir = "FileOpen1";
inline constexpr const char* salvar_como = "FileSaveAs1";
inline constexpr const char* configura_hardware = "conf_hardware";
inline constexpr const char* ajuste_porta = "Com_ajuste";
inline constexpr const char* recupera_firmware = "Grav_firmware";
inline constexpr const char* ajuste_protocolo = "Action1"; // MODBUS
// "&Simulações": the shell fills it from the simulators' list, which names its actions.
inline constexpr const char* menu_simulacoes = "Simulacoes";

// Hidden, never shown: its click carries the port search of "Ajuste Porta Serial".
inline constexpr const char* busca_porta = "Button3";

// Workflow buttons.
inline constexpr const char* compila = "SpeedButton18";
inline constexpr const char* conecta_grava = "SpeedButton27";
inline constexpr const char* depuracao = "SpeedButton29";
inline constexpr const char* simul = "SpeedButton11";

// The palette's three boxes: simulation disables them, switching it or debugging off enables them.
inline constexpr const char* grupo_bobinas = "GroupBox1";
inline constexpr const char* grupo_contatos = "GroupBox2";
inline constexpr const char* grupo_matematica = "GroupBox3";
inline constexpr const char* paleta[] = {grupo_bobinas, grupo_contatos, grupo_matematica};

// Palette: coils and row ends.
inline constexpr const char* bobina = "SpeedButton6";
inline constexpr const char* bobina_reset = "SpeedButton19";
inline constexpr const char* bobina_set = "SpeedButton15";
inline constexpr const char* rbl = "SpeedButton22";
inline constexpr const char* movi = "SpeedButton32";
inline constexpr const char* ton = "SpeedButton16";
inline constexpr const char* cnt = "SpeedButton17";
inline constexpr const char* menu = "SpeedButton24";
inline constexpr const char* mov = "SpeedButton28";
inline constexpr const char* fmatu = "SpeedButton34";
// Palette: contacts and editing.
inline constexpr const char* ligacao_horizontal = "SpeedButton4";
inline constexpr const char* contato_aberto = "SpeedButton2";
inline constexpr const char* contato_fechado = "SpeedButton3";
inline constexpr const char* ligacao_vertical = "SpeedButton5";
inline constexpr const char* com = "SpeedButton33";
inline constexpr const char* insere_linha = "SpeedButton20";
inline constexpr const char* elimina_linha = "SpeedButton21";
inline constexpr const char* limpar = "SpeedButton30";
inline constexpr const char* ihm = "SpeedButton31";
// Palette: math and compare.
inline constexpr const char* mat = "SpeedButton26";
inline constexpr const char* comp = "SpeedButton25";

// Captions.
inline constexpr const char* status_conexao = "Label2"; // "Controlador Não Conectado"
inline constexpr const char* status_modelo = "Label11";
inline constexpr const char* endereco_site = "Label15";
inline constexpr const char* legenda_coluna = "Label9"; // "Col: n"
inline constexpr const char* legenda_linha = "Label10"; // "Lin: n"

// Timers, all stopped at creation; their owners start them.
inline constexpr const char* timer_simulacao = "Timer1";
inline constexpr const char* timer_depuracao = "Timer4";
inline constexpr const char* timer_gravacao = "Timer5"; // "Conecta / Grava PLC"
inline constexpr const char* timer_serial = "Timer6";
inline constexpr const char* timer_partida = "Timer7"; // the start-up ticks

} // namespace korvel::editor::qt::nomes_form1
