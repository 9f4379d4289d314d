<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>CommandLine</name>
    <message>
        <source>у параметра «%1» нет значения</source>
        <translation>option &apos;%1&apos; needs a value</translation>
    </message>
    <message>
        <source>неизвестный аргумент «%1»</source>
        <translation>unknown argument &apos;%1&apos;</translation>
    </message>
    <message>
        <source>orthopoly: %1
Справка: orthopoly --help
</source>
        <translation>orthopoly: %1
Try: orthopoly --help
</translation>
    </message>
    <message>
        <source>orthopoly: нет дисплея для окна; команды работают и без него: orthopoly --help
</source>
        <translation>orthopoly: no display for the window; the commands work without one: orthopoly --help
</translation>
    </message>
    <message>
        <source>Использование: orthopoly [параметры]
       orthopoly КОМАНДА [параметры команды]
       orthopoly help КОМАНДА
Ортогональные многочлены: графики многочленов Чебышева и Лежандра и численная
проверка ортогональности систем функций на [−1, 1] квадратурными формулами.
Без параметров открывает окно программы.

Команды (работают без окна и без дисплея):
%1
Параметры:
  -h, --help     показать эту справку и выйти
  -v, --version  показать версию и выйти

Справка по команде: orthopoly КОМАНДА --help или orthopoly help КОМАНДА.
Параметры Qt (например, -platform offscreen или -style Fusion) передаются Qt.
</source>
        <translation>Usage: orthopoly [options]
       orthopoly COMMAND [command options]
       orthopoly help COMMAND
Orthogonal polynomials: plots of Chebyshev and Legendre polynomials and a numerical
check of the orthogonality of function systems on [−1, 1] by quadrature.
Without options it opens the program&apos;s window.

Commands (they need no window and no display):
%1
Options:
  -h, --help     show this help and exit
  -v, --version  show the version and exit

A command&apos;s help: orthopoly COMMAND --help or orthopoly help COMMAND.
Qt&apos;s options (for example -platform offscreen or -style Fusion) are passed to Qt.
</translation>
    </message>
    <message>
        <source>неизвестная команда «%1»</source>
        <translation>unknown command &apos;%1&apos;</translation>
    </message>
</context>
</TS>
