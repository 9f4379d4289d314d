<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>Expression</name>
    <message>
        <source>пустое выражение</source>
        <translation>the expression is empty</translation>
    </message>
    <message>
        <source>выражение длиннее %1 знаков</source>
        <translation>the expression is longer than %1 characters</translation>
    </message>
    <message>
        <source>вложенность глубже %1 уровней в столбце %2</source>
        <translation>nesting deeper than %1 levels at column %2</translation>
    </message>
    <message>
        <source>нет «)» в столбце %1</source>
        <translation>missing &apos;)&apos; at column %1</translation>
    </message>
    <message>
        <source>лишняя «)» в столбце %1</source>
        <translation>unmatched &apos;)&apos; at column %1</translation>
    </message>
    <message>
        <source>непонятный знак «%1» в столбце %2</source>
        <translation>unexpected character &apos;%1&apos; at column %2</translation>
    </message>
    <message>
        <source>ожидалось число, x, имя или «(» в столбце %1</source>
        <translation>expected a number, x, a name or &apos;(&apos; at column %1</translation>
    </message>
    <message>
        <source>ожидался знак действия в столбце %1</source>
        <translation>expected an operator at column %1</translation>
    </message>
    <message>
        <source>неизвестное имя «%1» в столбце %2</source>
        <translation>unknown name &apos;%1&apos; at column %2</translation>
    </message>
    <message>
        <source>«%1» — функция, нужны скобки: %1(…) (столбец %2)</source>
        <translation>&apos;%1&apos; is a function: write %1(…) (column %2)</translation>
    </message>
    <message>
        <source>«%1» — не функция (столбец %2)</source>
        <translation>&apos;%1&apos; is not a function (column %2)</translation>
    </message>
    <message>
        <source>«%1» принимает аргументов: %2 (столбец %3)</source>
        <translation>&apos;%1&apos; takes %2 argument(s) (column %3)</translation>
    </message>
    <message>
        <source>неполное число в столбце %1</source>
        <translation>incomplete number at column %1</translation>
    </message>
    <message>
        <source>число вне диапазона в столбце %1</source>
        <translation>number out of range at column %1</translation>
    </message>
    <message>
        <source>индекс «%1» не должен зависеть от x (столбец %2)</source>
        <translation>the index of &apos;%1&apos; must not depend on x (column %2)</translation>
    </message>
    <message>
        <source>индекс «%1» должен быть целым числом от 0 до 2147483647 (столбец %2)</source>
        <translation>the index of &apos;%1&apos; must be a whole number from 0 to 2147483647 (column %2)</translation>
    </message>
    <message>
        <source>десятичный разделитель — точка (столбец %1)</source>
        <translation>the decimal separator is a full stop (column %1)</translation>
    </message>
    <message>
        <source>значение не должно зависеть от x</source>
        <translation>the value must not depend on x</translation>
    </message>
    <message>
        <source>%1 от отрицательного числа при x = %2</source>
        <translation>%1 of a negative number at x = %2</translation>
    </message>
    <message>
        <source>%1 от нуля при x = %2</source>
        <translation>%1 of zero at x = %2</translation>
    </message>
    <message>
        <source>деление на ноль при x = %1</source>
        <translation>division by zero at x = %1</translation>
    </message>
    <message>
        <source>%1: аргумент вне области определения при x = %2</source>
        <translation>%1: argument outside its domain at x = %2</translation>
    </message>
    <message>
        <source>%1: бесконечное значение при x = %2</source>
        <translation>%1: infinite value at x = %2</translation>
    </message>
    <message>
        <source>%1: переполнение при x = %2</source>
        <translation>%1: overflow at x = %2</translation>
    </message>
    <message>
        <source>%1: недопустимая операция (столбец %2)</source>
        <translation>%1: invalid operation (column %2)</translation>
    </message>
    <message>
        <source>%1: бесконечное значение (столбец %2)</source>
        <translation>%1: infinite value (column %2)</translation>
    </message>
    <message>
        <source>%1: переполнение (столбец %2)</source>
        <translation>%1: overflow (column %2)</translation>
    </message>
    <message>
        <source>опорное значение не вычисляется: интеграл не сходится к конечному числу</source>
        <translation>no reference value: the integral does not settle to a finite number</translation>
    </message>
</context>
<context>
    <name>StudyNames</name>
    <message>
        <source>SIN - ряда Фурье</source>
        <translation>Fourier sine series</translation>
    </message>
    <message>
        <source>COS - ряда Фурье</source>
        <translation>Fourier cosine series</translation>
    </message>
    <message>
        <source>Полиномов Лежандра</source>
        <translation>Legendre polynomials</translation>
    </message>
    <message>
        <source>Полиномов Чебышева</source>
        <translation>Chebyshev polynomials</translation>
    </message>
    <message>
        <source>Ряда Радемахера</source>
        <translation>Square waves sign(cos nπx)</translation>
    </message>
    <message>
        <source>без ряда</source>
        <translation>no series</translation>
    </message>
    <message>
        <source>Трапеций</source>
        <translation>Trapezoid</translation>
    </message>
    <message>
        <source>Симпсона</source>
        <translation>Simpson</translation>
    </message>
    <message>
        <source>SMSS-Симпсона</source>
        <translation>SMSS-Simpson</translation>
    </message>
    <message>
        <source>LMMR-Симпсона</source>
        <translation>LMMR-Simpson</translation>
    </message>
    <message>
        <source>Гаусса–Лежандра</source>
        <translation>Gauss–Legendre</translation>
    </message>
    <message>
        <source>Гаусса–Чебышёва</source>
        <translation>Gauss–Chebyshev</translation>
    </message>
    <message>
        <source>Кленшоу–Кёртиса</source>
        <translation>Clenshaw–Curtis</translation>
    </message>
    <message>
        <source>%1 без концов</source>
        <translation>%1 without the ends</translation>
    </message>
</context>
<context>
    <name>TCoefficientsChart</name>
    <message>
        <source>График коэффициентов</source>
        <translation>Coefficient chart</translation>
    </message>
    <message>
        <source>Модули коэффициентов |a_k|</source>
        <translation>Coefficient magnitudes |a_k|</translation>
    </message>
    <message>
        <source>уровень округления 80 бит: 2⁻⁶³·max|a_k|</source>
        <translation>80-bit rounding level: 2⁻⁶³·max|a_k|</translation>
    </message>
    <message>
        <source>отсечение: число членов — %1</source>
        <translation>chop: %1 terms</translation>
    </message>
</context>
<context>
    <name>TCoefficientsWindow</name>
    <message>
        <source>Чебышёва T_k</source>
        <translation>Chebyshev T_k</translation>
    </message>
    <message>
        <source>Лежандра P_k</source>
        <translation>Legendre P_k</translation>
    </message>
    <message>
        <source>Коэффициенты разложения</source>
        <translation>Expansion coefficients</translation>
    </message>
    <message>
        <source>Выполнить</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Сохранить коэффициенты…</source>
        <translation>Save coefficients…</translation>
    </message>
    <message>
        <source>Сохранить график…</source>
        <translation>Save chart…</translation>
    </message>
    <message>
        <source>Таблица коэффициентов</source>
        <translation>Table of coefficients</translation>
    </message>
    <message>
        <source>функция f(x)</source>
        <translation>function f(x)</translation>
    </message>
    <message>
        <source>член ряда f_N</source>
        <translation>series member f_N</translation>
    </message>
    <message>
        <source>например, 1/(1+25*x^2)</source>
        <translation>for example, 1/(1+25*x^2)</translation>
    </message>
    <message>
        <source>Выражение от x: + − * / ^, sin cos tan exp log sqrt abs … pi e, члены рядов P(n, x), T(n, x), S(n, x), C(n, x), R(n, x).</source>
        <translation>An expression in x: + − * / ^, sin cos tan exp log sqrt abs … pi e, series members P(n, x), T(n, x), S(n, x), C(n, x), R(n, x).</translation>
    </message>
    <message>
        <source>Индекс N</source>
        <translation>Index N</translation>
    </message>
    <message>
        <source>Число коэффициентов n</source>
        <translation>Number of coefficients n</translation>
    </message>
    <message>
        <source>&amp;Что разложить:</source>
        <translation>&amp;Expand:</translation>
    </message>
    <message>
        <source>&amp;Функция f(x):</source>
        <translation>&amp;Function f(x):</translation>
    </message>
    <message>
        <source>&amp;Ряд:</source>
        <translation>&amp;Series:</translation>
    </message>
    <message>
        <source>&amp;Индекс N:</source>
        <translation>&amp;Index N:</translation>
    </message>
    <message>
        <source>&amp;Базис:</source>
        <translation>&amp;Basis:</translation>
    </message>
    <message>
        <source>Число &amp;коэффициентов n:</source>
        <translation>Number of &amp;coefficients n:</translation>
    </message>
    <message>
        <source>%1 по многочленам %2, n = %3</source>
        <translation>%1 in %2 polynomials, n = %3</translation>
    </message>
    <message>
        <source>плато с k = %1: число членов — %1 (уровень округления %2)</source>
        <translation>plateau from k = %1: %1 terms suffice (rounding level %2)</translation>
    </message>
    <message>
        <source>плато не найдено: коэффициенты ещё не дошли до уровня округления, нужно больше членов</source>
        <translation>no plateau found: the coefficients have not reached the rounding level yet, more terms are needed</translation>
    </message>
    <message>
        <source>Коэффициенты ещё не вычислены.</source>
        <translation>No coefficients computed yet.</translation>
    </message>
</context>
<context>
    <name>TConvergenceChart</name>
    <message>
        <source>Разность |V − E| от числа интервалов R</source>
        <translation>Difference |V − E| against the number of intervals R</translation>
    </message>
    <message>
        <source>График сходимости</source>
        <translation>Convergence chart</translation>
    </message>
    <message>
        <source>округление 2⁻⁶³·max(|E|, 1)</source>
        <translation>rounding 2⁻⁶³·max(|E|, 1)</translation>
    </message>
    <message>
        <source>%1 (выполнено: %2)</source>
        <translation>%1 (rule used: %2)</translation>
    </message>
    <message>
        <source>Разность с опорным значением от числа интервалов R</source>
        <translation>Difference from the reference against the number of intervals R</translation>
    </message>
    <message>
        <source>|V − опорное|</source>
        <translation>|V − reference|</translation>
    </message>
    <message>
        <source>V − опорное</source>
        <translation>V − reference</translation>
    </message>
</context>
<context>
    <name>TConvergenceModel</name>
    <message>
        <source>порядок p</source>
        <translation>order p</translation>
    </message>
    <message>
        <source>выполнено</source>
        <translation>rule used</translation>
    </message>
    <message>
        <source>V − опорное</source>
        <translation>V − reference</translation>
    </message>
</context>
<context>
    <name>TConvergenceTable</name>
    <message>
        <source>Таблица сходимости</source>
        <translation>Convergence table</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>порядок p</source>
        <translation>order p</translation>
    </message>
    <message>
        <source>Все столбцы</source>
        <translation>All columns</translation>
    </message>
</context>
<context>
    <name>TConvergenceWindow</name>
    <message>
        <source>Сходимость квадратур</source>
        <translation>Quadrature convergence</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Первое R</source>
        <translation>First R</translation>
    </message>
    <message>
        <source>Последнее R</source>
        <translation>Last R</translation>
    </message>
    <message>
        <source>Выполнить</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Сохранить таблицу…</source>
        <translation>Save table…</translation>
    </message>
    <message>
        <source>Сохранить график…</source>
        <translation>Save chart…</translation>
    </message>
    <message>
        <source>&amp;Функции:</source>
        <translation>&amp;Functions:</translation>
    </message>
    <message>
        <source>&amp;Первое R:</source>
        <translation>&amp;First R:</translation>
    </message>
    <message>
        <source>П&amp;оследнее R:</source>
        <translation>&amp;Last R:</translation>
    </message>
    <message>
        <source>Необходимо: последнее R &gt;= первого R</source>
        <translation>Required: last R ≥ first R</translation>
    </message>
    <message>
        <source>%1, N = %2, M = %3: точное значение E = %4</source>
        <translation>%1, N = %2, M = %3: exact value E = %4</translation>
    </message>
    <message>
        <source>Показывать правила:</source>
        <translation>Show rules:</translation>
    </message>
    <message>
        <source>Весь график</source>
        <translation>Whole chart</translation>
    </message>
    <message>
        <source>Колесо мыши меняет масштаб, перетаскивание сдвигает график, двойной щелчок или эта кнопка показывают его целиком.</source>
        <translation>The mouse wheel zooms, dragging pans the chart, a double click or this button shows all of it.</translation>
    </message>
    <message>
        <source>Своя функция f(x)</source>
        <translation>Your function f(x)</translation>
    </message>
    <message>
        <source>пусто: опорное значение tanh-sinh</source>
        <translation>empty: a tanh-sinh reference</translation>
    </message>
    <message>
        <source>f(&amp;x) =</source>
        <translation>f(&amp;x) =</translation>
    </message>
    <message>
        <source>&amp;Точное значение:</source>
        <translation>&amp;Exact value:</translation>
    </message>
    <message>
        <source>&amp;Вес:</source>
        <translation>&amp;Weight:</translation>
    </message>
    <message>
        <source>Точное значение: </source>
        <translation>Exact value: </translation>
    </message>
    <message>
        <source>f(x) = %1, вес %2: опорное значение ≈ %3, оценка погрешности %4</source>
        <translation>f(x) = %1, weight %2: reference ≈ %3, estimated error %4</translation>
    </message>
    <message>
        <source> — больше, чем различает таблица: разности меньше этой оценки не значимы</source>
        <translation> — more than the table can resolve: differences below this estimate mean nothing</translation>
    </message>
    <message>
        <source>f(x) = %1, вес %2: точное значение E = %3</source>
        <translation>f(x) = %1, weight %2: exact value E = %3</translation>
    </message>
    <message>
        <source>f(x) = %1, вес %2: опорное значение считается…</source>
        <translation>f(x) = %1, weight %2: computing the reference…</translation>
    </message>
</context>
<context>
    <name>TFileSaver</name>
    <message>
        <source>Имя файла «%1» содержит кавычки (&quot;), а с ними файл сохранился бы под другим именем.<byte value="xd"/>
Уберите кавычки из имени.</source>
        <translation>The file name “%1” contains quotation marks (&quot;), with which the file would be saved under another name.<byte value="xd"/>
Remove the quotation marks from the name.</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл «%1»:<byte value="xd"/>
%2.</source>
        <translation>Could not save the file “%1”:<byte value="xd"/>
%2.</translation>
    </message>
    <message>
        <source>Рисунок PNG (*.png)</source>
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>Рисунок SVG (*.svg)</source>
        <translation>SVG drawing (*.svg)</translation>
    </message>
    <message>
        <source>Данные CSV (*.csv)</source>
        <translation>CSV data (*.csv)</translation>
    </message>
    <message>
        <source>Документ PDF (*.pdf)</source>
        <translation>PDF document (*.pdf)</translation>
    </message>
</context>
<context>
    <name>TGramHeatMap</name>
    <message>
        <source>серый: G = E точно</source>
        <translation>grey: G = E exactly</translation>
    </message>
    <message>
        <source>N = %1, M = %2
вычислено: %3
точно: %4
разность: %5</source>
        <translation>N = %1, M = %2
computed: %3
exact: %4
difference: %5</translation>
    </message>
    <message>
        <source>Нажмите «Выполнить»</source>
        <translation>Press “Run”</translation>
    </message>
    <message>
        <source>lg|G − E|</source>
        <translation>log₁₀|G − E|</translation>
    </message>
</context>
<context>
    <name>TIntField</name>
    <message>
        <source>Целое число от %1 до %2</source>
        <translation>An integer from %1 to %2</translation>
    </message>
    <message>
        <source>Необходимо: «%1» — целое число от %2 до %3</source>
        <translation>Required: “%1” is an integer from %2 to %3</translation>
    </message>
</context>
<context>
    <name>TOrthogonalityMatrix</name>
    <message>
        <source>Наведите указатель на клетку; двойной щелчок покажет пару в главном окне.</source>
        <translation>Point at a cell; a double click shows the pair in the main window.</translation>
    </message>
    <message>
        <source>Матрица ортогональности</source>
        <translation>Orthogonality matrix</translation>
    </message>
    <message>
        <source>Выполнить</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Сохранить матрицу…</source>
        <translation>Save matrix…</translation>
    </message>
    <message>
        <source>Сохранить рисунок…</source>
        <translation>Save picture…</translation>
    </message>
    <message>
        <source>Тепловая карта |G − E|</source>
        <translation>Heat map of |G − E|</translation>
    </message>
    <message>
        <source>Разрешение R</source>
        <translation>Intervals R</translation>
    </message>
    <message>
        <source>Наибольший индекс K</source>
        <translation>Largest index K</translation>
    </message>
    <message>
        <source>&amp;Ряд:</source>
        <translation>&amp;Series:</translation>
    </message>
    <message>
        <source>&amp;Метод:</source>
        <translation>R&amp;ule:</translation>
    </message>
    <message>
        <source>Разрешение &amp;R:</source>
        <translation>Intervals &amp;R:</translation>
    </message>
    <message>
        <source>Наибольший индекс &amp;K:</source>
        <translation>Largest index &amp;K:</translation>
    </message>
    <message>
        <source>%1; метод %2, сработал %3; R = %4; K = %5</source>
        <translation>%1; rule %2, used %3; R = %4; K = %5</translation>
    </message>
    <message>
        <source>Матрица ещё не вычислена.</source>
        <translation>No matrix computed yet.</translation>
    </message>
    <message>
        <source>Вычисление отменено; показана прежняя матрица.</source>
        <translation>Computation cancelled; the previous matrix is shown.</translation>
    </message>
    <message>
        <source>Главное окно не проверяет методом %1.</source>
        <translation>The main window does not check with the %1 rule.</translation>
    </message>
    <message>
        <source>Вся матрица</source>
        <translation>Whole matrix</translation>
    </message>
    <message>
        <source>Колесо мыши меняет масштаб, перетаскивание сдвигает карту, двойной щелчок рядом с клетками или эта кнопка показывают всю матрицу.</source>
        <translation>The mouse wheel zooms, dragging pans the map, a double click beside the cells or this button shows the whole matrix.</translation>
    </message>
    <message>
        <source>относительная (от наименьшей до наибольшей разности)</source>
        <translation>relative (from the smallest to the largest difference)</translation>
    </message>
    <message>
        <source>абсолютная (от −20 до 0)</source>
        <translation>absolute (from −20 to 0)</translation>
    </message>
    <message>
        <source>&amp;Шкала цвета:</source>
        <translation>Color Colour &amp;scale:amp;scale:</translation>
    </message>
</context>
<context>
    <name>TSaveFile</name>
    <message>
        <source>Не удалось построить рисунок PNG</source>
        <translation>Could not make the PNG image</translation>
    </message>
</context>
<context>
    <name>TStudyGroup</name>
    <message>
        <source>Исследования</source>
        <translation>Studies</translation>
    </message>
    <message>
        <source>Сохранить график…</source>
        <translation>Save plot…</translation>
    </message>
    <message>
        <source>Сохранить график в файл PNG, SVG или CSV (Ctrl+S)</source>
        <translation>Save the plot as a PNG, SVG or CSV file (Ctrl+S)</translation>
    </message>
    <message>
        <source>Сходимость квадратур…</source>
        <translation>Quadrature convergence…</translation>
    </message>
    <message>
        <source>Матрица ортогональности…</source>
        <translation>Orthogonality matrix…</translation>
    </message>
    <message>
        <source>Сохранить график</source>
        <translation>Save plot</translation>
    </message>
    <message>
        <source>Рисунок слишком велик для SVG: в нём больше %1 точек.<byte value="xd"/>
Сохраните его как рисунок PNG.</source>
        <translation>The picture is too large for SVG: it has more than %1 points.<byte value="xd"/>
Save it as a PNG image.</translation>
    </message>
    <message>
        <source>Составная формула трапеций</source>
        <translation>The composite trapezoid rule</translation>
    </message>
    <message>
        <source>Составная формула Симпсона</source>
        <translation>The composite Simpson rule</translation>
    </message>
    <message>
        <source>SMSS-Симпсон: формула Симпсона, при нечётном числе интервалов с кубической формулой на третьем интервале</source>
        <translation>SMSS-Simpson: Simpson&apos;s rule, for an odd number of intervals with a cubic formula on the third interval</translation>
    </message>
    <message>
        <source>LMMR-Симпсон: четырёхточечная кубическая формула на каждом внутреннем интервале, трёхточечная на двух крайних</source>
        <translation>LMMR-Simpson: the four-point cubic formula on every inner interval, a three-point formula on the two end intervals</translation>
    </message>
    <message>
        <source>Коэффициенты разложения…</source>
        <translation>Expansion coefficients…</translation>
    </message>
</context>
<context>
    <name>TToolRun</name>
    <message>
        <source>Выполняется…</source>
        <translation>Working…</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Вычисление прерывается…</source>
        <translation>Stopping the computation…</translation>
    </message>
</context>
</TS>
