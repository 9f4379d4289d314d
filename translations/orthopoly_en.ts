<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>CommandLine</name>
    <message>
        <source>Использование: orthopoly [параметры]
Ортогональные многочлены: графики многочленов Чебышева и Лежандра и численная
проверка ортогональности систем функций на [−1, 1] квадратурными формулами.
Без параметров открывает окно программы.

Параметры:
  -h, --help     показать эту справку и выйти
  -v, --version  показать версию и выйти

Параметры Qt (например, -platform offscreen или -style Fusion) передаются Qt.
</source>
        <translation>Usage: orthopoly [options]
Orthogonal polynomials: plots of Chebyshev and Legendre polynomials and a numerical
check of the orthogonality of function systems on [-1, 1] by quadrature.
Without options it opens the program&apos;s window.

Options:
  -h, --help     show this help and exit
  -v, --version  show the version and exit

Qt&apos;s options (for example -platform offscreen or -style Fusion) are passed to Qt.
</translation>
    </message>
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
</context>
</TS>
