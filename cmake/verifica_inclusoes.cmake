# Checks that includes between rooms run one way: from the windows down through the subsystem
# cores to the model room, the operand module, ide/common and sistema/. Run as
#   cmake -DRAIZ=<source tree> -P verifica_inclusoes.cmake
# Prints one line per include that breaks a rule, then fails with their count.

if(NOT RAIZ)
  message(FATAL_ERROR "RAIZ not set")
endif()

set(falhas "")

# regra(<files glob relative to RAIZ> <forbidden include regex> <why>)
function(regra padrao proibido motivo)
  file(GLOB_RECURSE arquivos RELATIVE ${RAIZ} ${RAIZ}/${padrao}.h ${RAIZ}/${padrao}.cpp)
  foreach(a IN LISTS arquivos)
    if(a MATCHES "/qt/" AND NOT padrao MATCHES "/qt")
      continue() # a core rule; the room's windows have rules of their own
    endif()
    file(STRINGS ${RAIZ}/${a} linhas REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(l IN LISTS linhas)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" inc "${l}")
      if(inc MATCHES "${proibido}")
        list(APPEND falhas "${a}: includes ${inc} (${motivo})")
      endif()
    endforeach()
  endforeach()
  set(falhas "${falhas}" PARENT_SCOPE)
endfunction()

# Below the ground floor: the system's reasons in the user's words, shared by Korvel1, the bridge and
# the simulators.
regra("sistema/*" "^ide/|^ponte/|^simulators/|^firmware/|^tools/" "the system's reasons stand below every room")
# The ground floor.
regra("ide/common/*" "^ide/(operandos|modelos|editor|compilado|compiler|simulation|link|hmi|shell)/|^firmware/|^ponte/"
      "ide/common is the ground floor")
regra("ide/operandos/*" "^ide/(modelos|editor|compilado|compiler|simulation|link|hmi|shell)/|^firmware/|^ponte/"
      "the operand module stands on ide/common only")
regra("ide/modelos/*" "^ide/(editor|compilado|compiler|simulation|link|hmi|shell)/|^firmware/|^ponte/"
      "the model room stands on the operand module and ide/common only")
regra("firmware/*" "^ide/(editor|compilado|compiler|simulation|link|hmi|shell)/"
      "the firmware folder generator stands on the model room")
# What a compile leaves for the link sits between the two: the compiler writes it, the link sends it.
regra("ide/compilado/*" "^ide/(compiler|simulation|link|hmi|shell)/|^firmware/|^ponte/"
      "the compiled program stands below the compiler and the link")
# Subsystem cores: no window, no shell, no firmware folder generator.
foreach(sala editor compilado compiler simulation link hmi planilha)
  regra("ide/${sala}/*" "/qt/|^ide/shell/" "a core includes no window and no shell")
endforeach()
regra("ide/compiler/*" "^firmware/" "the compiler takes table sizes from the model room")
regra("ide/compiler/*" "^ide/link/" "the link stands on the compiler, never the other way")
regra("ide/editor/*" "^ide/(simulation|compilado|compiler|link|hmi)/" "the editor reaches the simulation through its own port")
# The bridge: a Qt-free core and a transport that uses only the core's public headers.
regra("ponte/*" "^ide/|^simulators/" "the bridge knows nothing of its users")
regra("ponte/qt/*" "^ponte/[^/]+/[^/]+/|^ide/|^simulators/" "ponte/qt uses only the core's public headers")

if(falhas)
  foreach(f IN LISTS falhas)
    message("${f}")
  endforeach()
  list(LENGTH falhas n)
  message(FATAL_ERROR "${n} includes against the direction of the rooms")
endif()
