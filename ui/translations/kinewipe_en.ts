<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>ui::Form1</name>
    <message>
        <source>クリックするとスタンバイを行います。</source>
        <translation>A click here runs standby.</translation>
    </message>
    <message>
        <source>XV-D1000 のモーションワイプの操作パネルです。</source>
        <translation>Control panel for the motion wipes of the XV-D1000.</translation>
    </message>
    <message>
        <source>ワイプの動き</source>
        <translation>Motions</translation>
    </message>
    <message>
        <source>ワイプの動きを選び、その欄のスクロールバーで設定します。Page Down / Page Up で次 / 前の動きを選べます。</source>
        <translation>Choose a wipe motion and set the scroll bars of its section. Page Down / Page Up: the next / previous motion.</translation>
    </message>
    <message>
        <source>入力の選択</source>
        <translation>Inputs</translation>
    </message>
    <message>
        <source>ユニットの三つの入力から、LINE A と LINE B に送る映像を選びます。キー 1 2 3 で LINE A、Shift+1 2 3 で LINE B。</source>
        <translation>Choose which of the unit&apos;s three inputs feeds LINE A and which feeds LINE B. Keys 1 2 3: LINE A; Shift+1 2 3: LINE B.</translation>
    </message>
    <message>
        <source>スタンバイとスタート</source>
        <translation>Standby and start</translation>
    </message>
    <message>
        <source>ワイプの準備、開始、停止をします。</source>
        <translation>Prepares, starts and stops the wipe.</translation>
    </message>
    <message>
        <source>説明書のウィンドウを開きます（F1 キーでも開きます）。</source>
        <translation>Opens the manual window (also the F1 key).</translation>
    </message>
    <message>
        <source>ユニットを初期化し、LINE A を出力します。ワイプの前に押します。</source>
        <translation>Resets the unit and puts LINE A on the output. Press it before every wipe.</translation>
    </message>
    <message>
        <source>選んだ動きで、LINE A から LINE B へワイプします。</source>
        <translation>Runs the chosen motion, wiping from LINE A to LINE B.</translation>
    </message>
    <message>
        <source>動いているワイプをすぐに終わらせます。終わりのコマンドは送られます（Esc キー）。</source>
        <translation>Ends the running wipe at once; its closing commands still go out (Esc key).</translation>
    </message>
    <message>
        <source>LINE A 入力 1</source>
        <translation>LINE A input 1</translation>
    </message>
    <message>
        <source>LINE A に入力 1 の映像を送ります（キー 1）。</source>
        <translation>LINE A takes input 1 (key 1).</translation>
    </message>
    <message>
        <source>LINE A 入力 2</source>
        <translation>LINE A input 2</translation>
    </message>
    <message>
        <source>LINE A に入力 2 の映像を送ります（キー 2）。</source>
        <translation>LINE A takes input 2 (key 2).</translation>
    </message>
    <message>
        <source>LINE A 入力 3</source>
        <translation>LINE A input 3</translation>
    </message>
    <message>
        <source>LINE A に入力 3 の映像を送ります（キー 3）。</source>
        <translation>LINE A takes input 3 (key 3).</translation>
    </message>
    <message>
        <source>LINE B 入力 1</source>
        <translation>LINE B input 1</translation>
    </message>
    <message>
        <source>LINE B に入力 1 の映像を送ります（Shift+1）。</source>
        <translation>LINE B takes input 1 (Shift+1).</translation>
    </message>
    <message>
        <source>LINE B 入力 2</source>
        <translation>LINE B input 2</translation>
    </message>
    <message>
        <source>LINE B に入力 2 の映像を送ります（Shift+2）。</source>
        <translation>LINE B takes input 2 (Shift+2).</translation>
    </message>
    <message>
        <source>LINE B 入力 3</source>
        <translation>LINE B input 3</translation>
    </message>
    <message>
        <source>LINE B に入力 3 の映像を送ります（Shift+3）。</source>
        <translation>LINE B takes input 3 (Shift+3).</translation>
    </message>
    <message>
        <source>LINE A から LINE B へ</source>
        <translation>LINE A to LINE B</translation>
    </message>
    <message>
        <source>ワイプはいつも LINE A から LINE B へ進みます。</source>
        <translation>Every wipe runs from LINE A to LINE B.</translation>
    </message>
    <message>
        <source>Kinewipe</source>
        <translation>Kinewipe</translation>
    </message>
    <message>
        <source>タイトルのロゴです。</source>
        <translation>The title logo.</translation>
    </message>
    <message>
        <source>MOTION WIPE</source>
        <translation>MOTION WIPE</translation>
    </message>
    <message>
        <source>ワードマークです。</source>
        <translation>The wordmark.</translation>
    </message>
    <message>
        <source>バージョンです。</source>
        <translation>The version.</translation>
    </message>
    <message>
        <source>作者の表示です。</source>
        <translation>The credit.</translation>
    </message>
    <message>
        <source>ピクチャー・イン・ピクチャーです。</source>
        <translation>Picture in picture.</translation>
    </message>
    <message>
        <source>回転のパターンの値です。</source>
        <translation>The value of the Rotation path.</translation>
    </message>
    <message>
        <source>システムの速度</source>
        <translation>System speed</translation>
    </message>
    <message>
        <source>1（速い）～ 8（遅い）: ユニットが自分でワイプする時間です。クリックした後は矢印キーで動かせます。</source>
        <translation>1 (fast) to 8 (slow): how long the unit takes for its own wipe. After a click, the arrow keys move it.</translation>
    </message>
    <message>
        <source>ランダムのサイズ</source>
        <translation>Random size</translation>
    </message>
    <message>
        <source>5（小）～ 100（大）: ワイプの大きさです。クリックした後は矢印キーで動かせます。</source>
        <translation>5 (small) to 100 (large): the size of the wipe. After a click, the arrow keys move it.</translation>
    </message>
    <message>
        <source>ランダムの速度</source>
        <translation>Random speed</translation>
    </message>
    <message>
        <source>1（速い）～ 6（遅い）: 一か所にとどまるステップの数です。クリックした後は矢印キーで動かせます。</source>
        <translation>1 (fast) to 6 (slow): how many steps the wipe holds each place. After a click, the arrow keys move it.</translation>
    </message>
    <message>
        <source>回転のサイズ</source>
        <translation>Rotation size</translation>
    </message>
    <message>
        <source>回転のパターン</source>
        <translation>Rotation path</translation>
    </message>
    <message>
        <source>1 ～ 20: 中心がたどる曲線です（10 は円）。クリックした後は矢印キーで動かせます。</source>
        <translation>1 to 20: the curve the centre winds along (10: a circle). After a click, the arrow keys move it.</translation>
    </message>
</context>
<context>
    <name>ui::Form2</name>
    <message>
        <source>Kinewipe の説明書です。下のボタンで章を選びます。</source>
        <translation>The Kinewipe manual. The buttons below choose the section.</translation>
    </message>
    <message>
        <source>前書きを表示します。</source>
        <translation>Shows the foreword.</translation>
    </message>
    <message>
        <source>ユニットのつなぎ方を表示します。</source>
        <translation>Shows how to connect the unit.</translation>
    </message>
    <message>
        <source>パネルの操作を表示します。</source>
        <translation>Shows how to operate the panel.</translation>
    </message>
    <message>
        <source>後書きを表示します。</source>
        <translation>Shows the afterword.</translation>
    </message>
    <message>
        <source>説明書の本文</source>
        <translation>Manual text</translation>
    </message>
    <message>
        <source>選んだ章の本文です。</source>
        <translation>The text of the chosen section.</translation>
    </message>
    <message>
        <source>表示している章の題です。</source>
        <translation>The title of the section shown.</translation>
    </message>
</context>
<context>
    <name>ui::Motions</name>
    <message>
        <source>システム</source>
        <translation>System</translation>
    </message>
    <message>
        <source>ランダム</source>
        <translation>Random</translation>
    </message>
    <message>
        <source>回転</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>スペシャル</source>
        <translation>Special</translation>
    </message>
    <message>
        <source>P in P</source>
        <translation>P in P</translation>
    </message>
    <message>
        <source>このパターンで、LINE A から LINE B へのワイプをユニット自身が行います。速さは「速度」で設定します（1 速い ～ 8 遅い）。</source>
        <translation>The unit wipes from LINE A to LINE B by itself with this pattern, at the pace set on Speed (1 fast to 8 slow).</translation>
    </message>
    <message>
        <source>ワイプの中心が 40 ステップの間、ランダムな位置に跳びます。大きさは「サイズ」、一か所にとどまる長さは「速度」で設定します。最後に中心へ戻り、ユニットが LINE B までワイプを完了します。</source>
        <translation>The centre of the wipe jumps to random places for 40 steps, at the size set on Size, holding each place as long as Speed says; then it returns to the centre and the unit completes the wipe to LINE B.</translation>
    </message>
    <message>
        <source>ワイプの中心が、「パターン」で選んだ曲線（10 は円）に沿って外側から内側へ 65 か所を巡ります。大きさは「サイズ」で設定します。最後にユニットが LINE B までワイプを完了します。</source>
        <translation>The centre of the wipe winds inwards from the edge through 65 places along the curve set on Path (10: a circle), at the size set on Size; then the unit completes the wipe to LINE B.</translation>
    </message>
    <message>
        <source>このパターンの反転形で、LINE A から LINE B へのワイプをユニット自身が行います。速さは「速度」で設定します（1 速い ～ 8 遅い）。</source>
        <translation>The unit wipes from LINE A to LINE B by itself with the reversed form of this pattern, at the pace set on Speed (1 fast to 8 slow).</translation>
    </message>
    <message>
        <source>Page Down / Page Up で次 / 前の動きを選べます。</source>
        <translation>Page Down / Page Up: the next / previous motion.</translation>
    </message>
    <message>
        <source>%1 %2: %3</source>
        <translation>%1 %2: %3</translation>
    </message>
    <message>
        <source>動き %1 の絵です。クリックするとこの動きを選びます。</source>
        <translation>Picture of motion %1; a click chooses it.</translation>
    </message>
    <message>
        <source>正方形の格子</source>
        <translation>grid of squares</translation>
    </message>
    <message>
        <source>正方形の格子（反転）</source>
        <translation>grid of squares, reversed</translation>
    </message>
    <message>
        <source>縦じま</source>
        <translation>stripes</translation>
    </message>
    <message>
        <source>縦じま（反転）</source>
        <translation>stripes, reversed</translation>
    </message>
    <message>
        <source>ピクチャー・イン・ピクチャー</source>
        <translation>picture in picture</translation>
    </message>
    <message>
        <source>LINE A の画面の中央から外れた所に、LINE B の小さな子画面を固定して表示します。次のスタンバイかワイプまでそのままです。</source>
        <translation>Sets the unit up to show a small fixed inset of LINE B in the LINE A picture, off the centre; it stays until the next standby or motion.</translation>
    </message>
    <message>
        <source>星</source>
        <translation>star</translation>
    </message>
    <message>
        <source>ハート</source>
        <translation>heart</translation>
    </message>
    <message>
        <source>ダイヤ</source>
        <translation>diamond</translation>
    </message>
    <message>
        <source>円</source>
        <translation>circle</translation>
    </message>
    <message>
        <source>長方形</source>
        <translation>rectangle</translation>
    </message>
    <message>
        <source>傾いた正方形</source>
        <translation>turned square</translation>
    </message>
    <message>
        <source>跳び回る中心</source>
        <translation>hopping centre</translation>
    </message>
    <message>
        <source>ダイヤのワイプの中心が、画面の端の四点を 29 ステップで跳び回り、LINE B で終わります。</source>
        <translation>The centre of a diamond wipe hops round four points at the edges of the picture for 29 steps; the wipe ends on LINE B.</translation>
    </message>
    <message>
        <source>加速する切り替え</source>
        <translation>accelerating switch</translation>
    </message>
    <message>
        <source>ダイヤと星のパターンを切り替えながら、加速して LINE B まで進みます。</source>
        <translation>A wipe that speeds up on its way to LINE B while it keeps switching between the diamond and the star pattern.</translation>
    </message>
    <message>
        <source>パターンの巡回</source>
        <translation>pattern cycle</translation>
    </message>
    <message>
        <source>六つのパターンを一定のレベルで順に出し、LINE B で終わります。</source>
        <translation>Six patterns shown in turn at one level; the wipe ends on LINE B.</translation>
    </message>
    <message>
        <source>段階フリップ</source>
        <translation>stepped flip</translation>
    </message>
    <message>
        <source>二つのパターンを交互に出しながら、レベルを LINE A から LINE B へ段階的に進めます。</source>
        <translation>Two patterns alternate while the wipe steps from LINE A towards LINE B; it ends on LINE B.</translation>
    </message>
    <message>
        <source>フラッシュ</source>
        <translation>flash</translation>
    </message>
    <message>
        <source>パターンのちらつき、段階的な絞り込み、ユニット自身の格子のワイプの順に LINE B へ至ります。</source>
        <translation>A flickering pattern, a stepped close-in, then the unit&apos;s own grid-of-squares wipe to LINE B.</translation>
    </message>
</context>
</TS>
