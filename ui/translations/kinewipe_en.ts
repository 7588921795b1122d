<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>motion::Catalogue</name>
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
        <source>%1 %2: %3</source>
        <translation>%1 %2: %3</translation>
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
    <message>
        <source>リサジュー図形 1:10</source>
        <translation>Lissajous figure 1:10</translation>
    </message>
    <message>
        <source>リサジュー図形 2:10</source>
        <translation>Lissajous figure 2:10</translation>
    </message>
    <message>
        <source>リサジュー図形 3:10（縦横入れ替え）</source>
        <translation>Lissajous figure 3:10, axes swapped</translation>
    </message>
    <message>
        <source>リサジュー図形 4:10（縦横入れ替え）</source>
        <translation>Lissajous figure 4:10, axes swapped</translation>
    </message>
    <message>
        <source>リサジュー図形 5:10</source>
        <translation>Lissajous figure 5:10</translation>
    </message>
    <message>
        <source>リサジュー図形 6:10</source>
        <translation>Lissajous figure 6:10</translation>
    </message>
    <message>
        <source>リサジュー図形 7:10（縦横入れ替え）</source>
        <translation>Lissajous figure 7:10, axes swapped</translation>
    </message>
    <message>
        <source>リサジュー図形 8:10（縦横入れ替え）</source>
        <translation>Lissajous figure 8:10, axes swapped</translation>
    </message>
    <message>
        <source>リサジュー図形 9:10</source>
        <translation>Lissajous figure 9:10</translation>
    </message>
    <message>
        <source>リサジュー図形 11:10</source>
        <translation>Lissajous figure 11:10</translation>
    </message>
    <message>
        <source>リサジュー図形 12:10</source>
        <translation>Lissajous figure 12:10</translation>
    </message>
    <message>
        <source>リサジュー図形 13:10</source>
        <translation>Lissajous figure 13:10</translation>
    </message>
    <message>
        <source>左右に跳ぶ</source>
        <translation>jumps from side to side</translation>
    </message>
    <message>
        <source>横に揺れる</source>
        <translation>swings sideways</translation>
    </message>
    <message>
        <source>横に段を踏む</source>
        <translation>steps sideways</translation>
    </message>
    <message>
        <source>上下に跳ぶ</source>
        <translation>jumps up and down</translation>
    </message>
    <message>
        <source>縦に揺れる</source>
        <translation>swings up and down</translation>
    </message>
    <message>
        <source>中央の線から横に揺れる</source>
        <translation>swings sideways from the middle line</translation>
    </message>
    <message>
        <source>速い円</source>
        <translation>fast circle</translation>
    </message>
    <message>
        <source>%1: 約 %2 秒</source>
        <translation>%1: about %2 s</translation>
    </message>
    <message>
        <source>%1（レベル %2）</source>
        <translation>%1 (level %2)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>ランダムのサイズ</source>
        <translation>Random size</translation>
    </message>
    <message>
        <source>5（小）～ 100（大）: ワイプの大きさです。</source>
        <translation>5 (small) to 100 (large): the size of the wipe.</translation>
    </message>
    <message>
        <source>システムの速度</source>
        <translation>System speed</translation>
    </message>
    <message>
        <source>1（速い）～ 8（遅い）: ユニットが自分でワイプする時間です。</source>
        <translation>1 (fast) to 8 (slow): how long the unit takes for its own wipe.</translation>
    </message>
    <message>
        <source>ランダムの速度</source>
        <translation>Random speed</translation>
    </message>
    <message>
        <source>1（速い）～ 6（遅い）: 一か所にとどまるステップの数です。</source>
        <translation>1 (fast) to 6 (slow): how many steps the wipe holds each place.</translation>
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
        <source>1 ～ 20: 中心がたどる曲線です（10 は円）。</source>
        <translation>1 to 20: the curve the centre winds along (10: a circle).</translation>
    </message>
    <message>
        <source>1 ステップ</source>
        <translation>1 step</translation>
    </message>
    <message>
        <source>%1 ステップ</source>
        <translation>%1 steps</translation>
    </message>
</context>
<context>
    <name>remote::Page</name>
    <message>
        <source>Kinewipe リモート</source>
        <translation>Kinewipe remote</translation>
    </message>
    <message>
        <source>接続しています…</source>
        <translation>connecting…</translation>
    </message>
    <message>
        <source>つなぎ直しています…</source>
        <translation>reconnecting…</translation>
    </message>
    <message>
        <source>Kinewipe から応答がありません</source>
        <translation>no answer from Kinewipe</translation>
    </message>
    <message>
        <source>Kinewipe から動きの一覧が届きません: %1</source>
        <translation>no catalogue from Kinewipe: %1</translation>
    </message>
    <message>
        <source>今は押せません（パネルでも押せない時です）</source>
        <translation>Not now: the panel would not take it either.</translation>
    </message>
    <message>
        <source>トークンがないか違います。?token=… を付けてページを開いて下さい</source>
        <translation>The token is missing or wrong: open the page with ?token=…</translation>
    </message>
    <message>
        <source>選択中: %1</source>
        <translation>chosen: %1</translation>
    </message>
    <message>
        <source>ワイプ中: %1</source>
        <translation>wiping: %1</translation>
    </message>
    <message>
        <source>%1: 開いています</source>
        <translation>%1: open</translation>
    </message>
    <message>
        <source>%1: 閉じています</source>
        <translation>%1: closed</translation>
    </message>
    <message>
        <source>%1: 接続が切れました</source>
        <translation>%1: connection lost</translation>
    </message>
    <message>
        <source>%1: 開けません</source>
        <translation>%1: cannot open</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>出力が分かりません: スタンバイを押して下さい</source>
        <translation>output unknown: press Standby</translation>
    </message>
    <message>
        <source>そのデバイスはありません</source>
        <translation>no such device</translation>
    </message>
    <message>
        <source>シリアルポートではありません</source>
        <translation>not a serial port</translation>
    </message>
    <message>
        <source>フォルダーです</source>
        <translation>a folder</translation>
    </message>
    <message>
        <source>普通のファイルです</source>
        <translation>a regular file</translation>
    </message>
    <message>
        <source>このコンピューター自身の端末です</source>
        <translation>this computer&apos;s own terminal</translation>
    </message>
    <message>
        <source>ほかのプログラムが使っています</source>
        <translation>another program holds it</translation>
    </message>
    <message>
        <source>開く許可がありません</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>そのホストはありません</source>
        <translation>no such host</translation>
    </message>
    <message>
        <source>接続を断られました</source>
        <translation>connection refused</translation>
    </message>
    <message>
        <source>応答がありません</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>抜かれたか、切れました</source>
        <translation>unplugged, or hung up</translation>
    </message>
    <message>
        <source>相手が閉じました</source>
        <translation>closed by the far end</translation>
    </message>
    <message>
        <source>相手のプロトコルが合いません</source>
        <translation>the far end&apos;s protocol does not fit</translation>
    </message>
    <message>
        <source>本番の機器には何も送りません</source>
        <translation>the unit on air gets nothing</translation>
    </message>
    <message>
        <source>仮想ユニットでリハーサル: 入</source>
        <translation>Rehearsal on the virtual unit: ON</translation>
    </message>
    <message>
        <source>仮想ユニットでリハーサル: 切</source>
        <translation>Rehearsal on the virtual unit: off</translation>
    </message>
    <message>
        <source>キュー</source>
        <translation>Cues</translation>
    </message>
    <message>
        <source>GO: 待機中のキュー</source>
        <translation>GO: the standing-by cue</translation>
    </message>
    <message>
        <source>戻る</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>前のキューを待機に</source>
        <translation>Stand by the cue before</translation>
    </message>
    <message>
        <source>待機中: キュー %1 %2（%3 秒）</source>
        <translation>Standing by: cue %1 %2 (%3 s)</translation>
    </message>
    <message>
        <source>待機中のキューはありません（最後まで進みました）</source>
        <translation>No cue stands by: the show is at its end</translation>
    </message>
    <message>
        <source>キューはありません</source>
        <translation>No cues</translation>
    </message>
    <message>
        <source>実行中: キュー %1</source>
        <translation>Running: cue %1</translation>
    </message>
    <message>
        <source>キュー %1 %2 を GO</source>
        <translation>GO on cue %1 %2</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>待機中</source>
        <translation>standing by</translation>
    </message>
    <message>
        <source>実行中</source>
        <translation>running</translation>
    </message>
</context>
<context>
    <name>session::Session</name>
    <message>
        <source>there is no rehearsal unit</source>
        <translation>there is no rehearsal unit</translation>
    </message>
    <message>
        <source>a run is on: rehearsal switches between runs (wait for its end, or press STOP!)</source>
        <translation>a run is on: rehearsal switches between runs (wait for its end, or press STOP!)</translation>
    </message>
    <message>
        <source>the panel is starting up</source>
        <translation>the panel is starting up</translation>
    </message>
    <message>
        <source>a LINE button waits for the unit&apos;s answer (press STOP! if it does not come)</source>
        <translation>a LINE button waits for the unit's answer (press STOP! if it does not come)</translation>
    </message>
    <message>
        <source>the rehearsal unit&apos;s line %1 does not open</source>
        <translation>the rehearsal unit's line %1 does not open</translation>
    </message>
</context>
<context>
    <name>show::Checks</name>
    <message>
        <source>%1 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cuts on air: its standby shows LINE A, input %1, where cue %2 left input %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LINE A: input %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no time to spare on the wire: an answer a little late costs a field, so it may run up to %1 longer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LINE A and LINE B are both input %1: the wipe shows no change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no cue follows it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>continue: none</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot work: cue %1&apos;s GO would come %2 after this cue&apos;s start, while it still runs (%3), and be refused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>continue: auto-follow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the unit&apos;s own wipe still runs when cue %1&apos;s standby returns to LINE A: it is cut %2 short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cue %1: pre-wait %2 s</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>show::CueList</name>
    <message>
        <source>none</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>auto-continue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>auto-follow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LINE A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LINE B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pre-wait</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; does not fit the %2 column</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cue number &quot;%1&quot; is taken by the %2 cue in the list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is out of range (%2 to %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such cue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such place in the list</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>show::CueProblems</name>
    <message>
        <source>a cue needs a number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is longer than %2 characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; may hold only letters, digits, &apos;.&apos;, &apos;-&apos; and &apos;_&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is no input (1 to %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is no motion (1 to %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 s is out of range (0 to %2 s)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>show::ShowFile</name>
    <message>
        <source>%1th</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1st</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1nd</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1rd</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a show file holds one JSON object, {&quot;format&quot;: &quot;%1&quot;, ...}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no &quot;format&quot;: this is not a Kinewipe show file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no &quot;version&quot; (this Kinewipe reads version %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>version %1 is newer than this Kinewipe reads (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;cues&quot; must be a list of cues, [...]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is already the number of the %2 cue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the %1 cue must be an object, {...}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>missing: a cue needs a number, as text (&quot;1&quot;, &quot;1.5&quot;, &quot;12a&quot;)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 must be text, as &quot;%2&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 must be text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 must be a whole number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 must be a number of seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is none of &quot;none&quot;, &quot;auto_continue&quot;, &quot;auto_follow&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>must be an object, {&quot;random_size&quot;: 20, ...}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is out of range (%2 to %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not UTF-8 text, as a show file is</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file ends in the middle of the show (%1): it is cut short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not JSON: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the %1 cue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cue &quot;%1&quot; (the %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, &quot;%2&quot;: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is %1 MiB; a show file is at most %2 MiB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is a folder, not a show file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write beside %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot save %1 (%2): %3; the file is as it was</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>writing it to disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>keeping the old show as %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>putting the new file in place</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>show::ShowRunner</name>
    <message>
        <source>a deleted cue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cue %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the show has no cue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no cue stands by: the show is at its end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is running: one wipe at a time (wait for its end, or press STOP!)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is being set up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 waits its pre-wait (STOP! withdraws it)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a run is on: one wipe at a time (wait for its end, or press STOP!)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スタンバイ is disabled now</source>
        <translation>Standby is disabled now</translation>
    </message>
    <message>
        <source>GO on cue %1 refused: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GO refused: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no cue has the number &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the first cue stands by already</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such cue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>スタート is disabled now</source>
        <translation>Start is disabled now</translation>
    </message>
</context>
<context>
    <name>sim::Log</name>
    <message>
        <source>address set: takes %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>interface clear, broadcast</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>interface clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>interface inquiry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cancel socket %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 input %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 setting %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pattern %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>end of wipe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>modifier reversed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>modifier normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>centre (%1, %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>level %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>level %1 by the unit, duration %2 (%3 s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>set-up 00: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>set-up 40: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>set-up 41: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>for device %1: ignored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>syntax error sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> … (%1 bytes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>receive buffer full: %1 bytes lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 bytes heard as noise, nothing answered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>skipped %1 bytes without a header</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>message length error sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (cancelled)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (cleared)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: buffer full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: no command there</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: %1 commands cleared</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an odd rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line editing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>echo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>control characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>input translation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>output processing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line set to %1 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, not raw (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, not 9600 8N1 raw</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sim::Patterns</name>
    <message>
        <source>wipe from the left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>wipe from the top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>diagonal from top left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>diagonal from top right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>box from top left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>box from top right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>box from bottom right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>box from bottom left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>vertical split</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>horizontal split</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cross</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>diagonal cross</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>four corners</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>from the edges</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rectangle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>horizontal stripes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>diagonal stripes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>star</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>heart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>diamond</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>circle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>clock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>double clock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>windmill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>octagon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>turned square</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>triangle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>grid of small squares</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>vertical stripes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sim::Preview</name>
    <message>
        <source>instant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>wire (9600 baud)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unit (9600 baud, one command a video field)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XV-D1000 (virtual unit)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>kinewipe-unit: virtual XV-D1000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(line cut)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device: %1
Timing: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The shapes are approximations of the unit&apos;s patterns; only the rectangle, star, heart, diamond, circle, turned square, grid and vertical stripes follow the panel&apos;s pictures. The unit&apos;s command buffer is modelled with two sockets, as VISCA gives it; how deep the real one is behind them is not documented: commands that arrive while both are busy wait their turn here (kinewipe-unit --strict-buffer refuses them with 90 60 03 FF instead).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>REHEARSAL — XV-D1000 (rehearsal unit: the panel drives it, off air)</source>
        <translation>REHEARSAL — XV-D1000 (rehearsal unit: the panel drives it, off air)</translation>
    </message>
    <message>
        <source>XV-D1000 (rehearsal unit, idle: the panel drives the unit on air)</source>
        <translation>XV-D1000 (rehearsal unit, idle: the panel drives the unit on air)</translation>
    </message>
</context>
<context>
    <name>sim::UnitState</name>
    <message>
        <source>LINE A: input %1, setting %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LINE B: input %1, setting %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pattern: %1 %2 (%3 %4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pattern: none (end of wipe: level mixes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modifier: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reversed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Centre: (%1, %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transition: %1 → %2 over %3 s (duration byte %4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transition: none</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture in picture: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set-up: 00 [%1]  40 [%2]  41 [%3]</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui::CueWindow</name>
    <message>
        <source>Kinewipe shows (*.json);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>change cue %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add cue %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>delete cue %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>move a cue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STOP!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GO: the standing-by cue (Space in the list, G in the panel)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STOP! (Esc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The cue before the standing-by one stands by (Backspace)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cue %1: expected %2 s, measured %3 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open &amp;recent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save &amp;as…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add a cue from the panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete the cue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GO on the selected cue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stand by the selected cue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>⚠ cue %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mend: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standing by: cue %1 %2 (%3 s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standing by: nothing, the show is at its end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No cue yet: add one from the panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 · %n cue(s), the show %2 s</source>
        <translation>
            <numerusform>%1 · %n cue, the show %2 s</numerusform>
            <numerusform>%1 · %n cues, the show %2 s</numerusform>
        </translation>
    </message>
    <message>
        <source>untitled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kinewipe: cue list · %1%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a cue is running: open the show once it is over</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kinewipe: the show cannot be opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>opened %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>saved %1 (the one before it kept as %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open a show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the show as</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(none yet)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kinewipe: unsaved cues</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The cue list has changes that are not saved. Save them first?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui::Form1</name>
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
        <source>説明</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>１</source>
        <translation>1</translation>
    </message>
    <message>
        <source>(C) Kinewipe developers</source>
        <translation>(C) Kinewipe developers</translation>
    </message>
    <message>
        <source>スタンバイ</source>
        <translation>Standby</translation>
    </message>
    <message>
        <source>スタート</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>LINE Ａ</source>
        <translation>LINE A</translation>
    </message>
    <message>
        <source>LINE Ｂ</source>
        <translation>LINE B</translation>
    </message>
    <message>
        <source>ｻｲｽﾞ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>小</source>
        <translation>small</translation>
    </message>
    <message>
        <source>大</source>
        <translation>large</translation>
    </message>
    <message>
        <source>ﾊﾟﾀｰﾝ</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>回  転</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>遅</source>
        <translation>slow</translation>
    </message>
    <message>
        <source>速</source>
        <translation>fast</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>ｼｽﾃﾑ</source>
        <translation>System</translation>
    </message>
    <message>
        <source>ﾗﾝﾀﾞﾑ</source>
        <translation>Random</translation>
    </message>
    <message>
        <source>ｽﾍﾟｼｬﾙ</source>
        <translation>Special</translation>
    </message>
    <message>
        <source>言語 / Language</source>
        <translation>Language / 言語</translation>
    </message>
    <message>
        <source>リハーサル中</source>
        <translation>REHEARSAL</translation>
    </message>
    <message>
        <source>リハーサル: 仮想ユニットへ送信中。本番の機器には何も送りません (R で切替)</source>
        <translation>Rehearsal: the panel drives the virtual unit; the unit on air is sent nothing (R switches)</translation>
    </message>
    <message>
        <source>スタンバイ: LINE A に戻します</source>
        <translation>Standby: back to LINE A</translation>
    </message>
    <message>
        <source>%1 いまは %2。クリックするか F6 で選ぶと、矢印キーで動かせます。</source>
        <translation>%1 Now %2. Click it or choose it with F6, and the arrow keys move it.</translation>
    </message>
    <message>
        <source>ポートが開いていないので押せません。お知らせの窓の通りに直して、スタンバイを押して下さい。</source>
        <translation>Not while the port is not open: put right what the notice says, then press Standby.</translation>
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
    <message>
        <source>Kinewipe 説明書</source>
        <translation>Kinewipe manual</translation>
    </message>
    <message>
        <source>後書き</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Usage</translation>
    </message>
    <message>
        <source>接続</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>前書き</source>
        <translation>Intro</translation>
    </message>
</context>
<context>
    <name>ui::Manual</name>
    <message>
        <source>はじめまして。このプログラムを作った、ビデオ編集が趣味の者です。</source>
        <translation>Hello. I made this program; editing video is my hobby.</translation>
    </message>
    <message>
        <source>まず、このプログラムの開発の動機についてここで説明したいと思います。</source>
        <translation>First, let me explain why this program was made.</translation>
    </message>
    <message>
        <source>●私がビデオ編集の時に愛用しているＤ１０００ですが、最近のエフェクターと比較すると２７種類のワイプはちょっと少ないなと感じていました。</source>
        <translation>● I love editing video with my D1000, but next to recent effects units its 27 wipes felt a little few.</translation>
    </message>
    <message>
        <source>実は他社のエフェクターも購入したのですが、Ｄ１０００のほうが映像が安定していて、斜めのワイプやハート、ダイヤ、星形のワイプなど、他社の機種では出せないパターンがたくさんあります。（他社の機種には、斜めのワイプすらありません）</source>
        <translation>I bought another maker&apos;s effects unit as well, but the D1000 gives a steadier picture and has many patterns the other cannot show: diagonal wipes, hearts, diamonds and stars. (The other unit has no diagonal wipe at all.)</translation>
    </message>
    <message>
        <source>一方、他社の機種はズームワイプと動くワイプを組み合わせられるのが強みで、Ｄ１０００のワイプも動かせたらいいのに、とずっと思っていました。</source>
        <translation>The other unit&apos;s strength is combining zoom wipes with moving wipes, and I kept wishing the D1000&apos;s wipes could move as well.</translation>
    </message>
    <message>
        <source>●そこで、ＶＩＳＣＡを利用して、強制的にワイプをコントロールできないだろうかと実験を開始しました。</source>
        <translation>● So I began to experiment: could VISCA be used to drive the wipe from outside?</translation>
    </message>
    <message>
        <source>以前にも、Windows 以外のパソコンで自作したプログラムからＤ１０００を操作したことがありました。</source>
        <translation>I had driven the D1000 before, from a program of my own on a computer that did not run Windows.</translation>
    </message>
    <message>
        <source>最初は映像がひどくカクカクしてしまいましたが、調整を何度も重ねた結果、実用になるところまでこぎつけました。</source>
        <translation>At first the picture jerked badly, but after much tuning the result became usable.</translation>
    </message>
    <message>
        <source>完成したプログラムは、フリーソフトウェアとして公開することにしました。</source>
        <translation>I decided to publish the finished program as free software.</translation>
    </message>
    <message>
        <source>パソコンをお使いのＤ１０００ユーザーの方に喜んでいただければ幸いです。</source>
        <translation>I hope it pleases D1000 owners who use a PC.</translation>
    </message>
    <message>
        <source>&#x3000;■■&#x3000;このプログラムの特長&#x3000;■■</source>
        <translation>  ■■  What this program offers  ■■</translation>
    </message>
    <message>
        <source>★Ｄ１０００のワイプのレパートリーが倍以上になります！</source>
        <translation>★ The D1000&apos;s repertoire of wipes more than doubles!</translation>
    </message>
    <message>
        <source>本体の持つ隠れたワイプパターン２つと、ソフトウェア操作による奇抜なワイプができます。</source>
        <translation>Two hidden wipe patterns of the unit itself, and unusual wipes made by software control.</translation>
    </message>
    <message>
        <source>★このプログラムは無料です！（ただし、接続ケーブルは高価です…）</source>
        <translation>★ This program costs nothing! (The connecting cable, however, is expensive...)</translation>
    </message>
    <message>
        <source>●このプログラムは、Windows 95 DOS/V Pentium 90Mz と Windows 3.1 DOS/V I486 66Mzで動作を確認しています。</source>
        <translation>● The first version of this program was tested under Windows 95 on a Pentium at 90 MHz and under Windows 3.1 on a 486 at 66 MHz; this one runs on Linux with Qt 6 (tested on Debian 12).</translation>
    </message>
    <message>
        <source>接続ケーブルは、「メーカー純正 VISCAケーブル」を使用しました。</source>
        <translation>The cable used was the maker&apos;s own VISCA cable.</translation>
    </message>
    <message>
        <source>では、接続についての説明に移ります。</source>
        <translation>Now on to connecting the unit.</translation>
    </message>
    <message>
        <source>下にある「接続」のボタンを押して下さい。</source>
        <translation>Press the &quot;Connect&quot; button below.</translation>
    </message>
    <message>
        <source>●通信ケーブルを用意します。</source>
        <translation>● Get a serial cable ready.</translation>
    </message>
    <message>
        <source>（機種ごとに異なるので、本体のメーカーにお問い合わせ下さい）</source>
        <translation>(It differs from model to model: ask the unit&apos;s maker which one you need. A PC without a serial port takes a USB serial adapter.)</translation>
    </message>
    <message>
        <source>●パソコン側はＲＳ－２３２Ｃ（ＣＯＭ１←モデムなどを接続する所）にケーブルを接続します。</source>
        <translation>● On the PC, plug the cable into the first RS-232C serial port (COM1, where a modem would go; /dev/ttyS0 on Linux), or into the USB serial adapter.

● On Linux, choose the port in the panel: right-click the panel where there is no button (or press Shift+F10 or the Menu key) and pick the port from the menu (USB adapters are listed under /dev/serial/by-id/). The port is remembered once it has opened. For a single run, start the program as  kinewipe --port /dev/ttyUSB0  instead. A unit behind a serial server is named  tcp://HOST:PORT  or  rfc2217://HOST:PORT.

● On Linux the serial ports belong to the group dialout. If the port cannot be opened, add yourself to that group once with  sudo usermod -aG dialout $USER  and log in again.</translation>
    </message>
    <message>
        <source>●Ｄ１０００側は、裏の「EDIT I/F (VISCA)」の「INPUT」へ接続します。</source>
        <translation>● On the D1000, plug it into &quot;INPUT&quot; of &quot;EDIT I/F (VISCA)&quot; at the back.</translation>
    </message>
    <message>
        <source>●これで接続は完了です。LINE A と LINE B の映像を用意しておきましょう。</source>
        <translation>● That completes the connection. Have the LINE A and LINE B pictures ready.</translation>
    </message>
    <message>
        <source>それでは、操作の説明に移ります。</source>
        <translation>Now on to operating the panel.</translation>
    </message>
    <message>
        <source>下の「操作」ボタンを押して下さい。</source>
        <translation>Press the &quot;Usage&quot; button below.</translation>
    </message>
    <message>
        <source>●操作はとてもシンプルなのでご安心下さい。（プログラムもシンプルなもので…）</source>
        <translation>● Operating it is very simple, so do not worry. (So is the program...)</translation>
    </message>
    <message>
        <source>まず、ワイプを滑らかにするために、他のプログラムは終了させましょう。</source>
        <translation>First, quit other programs so that the wipes run smoothly.</translation>
    </message>
    <message>
        <source>●このプログラムのワイプは、必ず LINE A から LINE B に行なわれます。</source>
        <translation>● Every wipe of this program goes from LINE A to LINE B.</translation>
    </message>
    <message>
        <source>ワイプを始める前に、右下の「スタンバイ」を押しましょう。Ｄ１０００が初期化され、LINE Aに自動的に切り替わります。</source>
        <translation>Before a wipe, press &quot;Standby&quot; at the bottom right. The D1000 is reset and switches to LINE A by itself.</translation>
    </message>
    <message>
        <source>●左の枠から、ワイプの種類を選びボタンを押しましょう。（設定項目がある所はお好みで）</source>
        <translation>● In the frame on the left, choose a kind of wipe and press its button or its picture. (Set the scroll bars of its section as you like.)
System: Speed, from fast to slow. Random: Size, and Speed (how long each place is held). Rotation: Size, and Path (1 to 20, the curve the centre winds along; 10 is a circle).
The buttons 1, 2 and 3 beside LINE A and LINE B choose which of the unit&apos;s inputs feeds each line.</translation>
    </message>
    <message>
        <source>●左下の「スタート」ボタンを押すと、ワイプが開始されます。</source>
        <translation>● Press &quot;Start&quot; below &quot;Standby&quot; and the wipe begins.</translation>
    </message>
    <message>
        <source>●ワイプが完了したら、次のワイプに備えて、「スタンバイ」ボタンを押しましょう。LINE Aに戻ります。</source>
        <translation>● When the wipe is done, press &quot;Standby&quot; to prepare the next one. The unit returns to LINE A.</translation>
    </message>
    <message>
        <source>●もし、「スタート」ボタンを押しても何も反応が無く、さらにプログラムからの反応も無くなった場合、「ＳＴＯＰ」を押して下さい。</source>
        <translation>● If nothing happens after &quot;Start&quot; and the panel keeps waiting, press &quot;STOP!&quot; (or the Esc key).</translation>
    </message>
    <message>
        <source>この場合、Windowsの通信設定が誤っているか、ケーブルの接続が誤っている可能性があります。（プログラムが誤っているかも知れないですが…）</source>
        <translation>Then the port chosen or the cable may be wrong (see &quot;Connect&quot;). (Or the program may be wrong...)</translation>
    </message>
    <message>
        <source>マニュアルを確認するか、パソコンに詳しい人に助けを求めましょう。</source>
        <translation>Check the manuals, or ask someone who knows PCs for help.

● Keys: Enter or Space presses the button whose frame blinks (STOP! while a wipe runs); Tab goes between &quot;Standby&quot; and &quot;Start&quot;.
Esc: STOP!
1, 2, 3: LINE A takes input 1, 2, 3.
Shift+1, 2, 3: LINE B takes input 1, 2, 3.
Page Down / Page Up: the next / previous motion.
F6 / Shift+F6: the next / previous scroll bar (a frame shows which).
Arrow keys: move that scroll bar, or the one clicked last, a step (Left, Down: towards its left end).
Shift+F10 or the Menu key: the panel&apos;s menu (the port, the language).
F1: this manual; Esc or Ctrl+W closes it.</translation>
    </message>
    <message>
        <source>●いかがだったでしょうか。</source>
        <translation>● How was it?</translation>
    </message>
    <message>
        <source>プログラムが正常に動けば、ビデオ編集に役立つと思います。</source>
        <translation>If the program works as it should, I think it will help you edit video.</translation>
    </message>
    <message>
        <source>●出来たてなので、しばらくバグ退治があると思います。バージョンに気を付けましょう。LINE A から LINE B にしかワイプしないのは、操作上の混乱を減らすための仕様です。</source>
        <translation>● The program is brand new, so bug hunting will go on for a while: mind the version. That it wipes only from LINE A to LINE B is by design, to keep the operation free of confusion.</translation>
    </message>
    <message>
        <source>映像のアクセントとして使う分には問題ないと思います。（ワイプの使い過ぎも考えものですから）</source>
        <translation>For wipes used as accents in a picture, that should be no problem. (Too many wipes are not a good idea anyway.)</translation>
    </message>
    <message>
        <source>●ご感想やご意見、不具合のご報告などをお待ちしています。</source>
        <translation>● Impressions, opinions and reports of faults are welcome.</translation>
    </message>
    <message>
        <source>●最新版は、インターネットで公開しています。</source>
        <translation>● The latest version is published on the Internet.</translation>
    </message>
    <message>
        <source>配布元のホームページから、いつでも無料でダウンロードできます。</source>
        <translation>You can download it free of charge from the distributor&apos;s home page at any time.</translation>
    </message>
    <message>
        <source>新しいバージョンが出ていないか、ときどき確かめてみて下さい。</source>
        <translation>Check now and then whether a new version has come out.</translation>
    </message>
    <message>
        <source>●このプログラムはフリーソフトウェアで、無保証です。使用によって生じたいかなる損害についても、作者は責任を負いかねますのでご了承下さい。</source>
        <translation>● This program is free software and comes without any warranty. The author cannot accept liability for any damage its use may cause.</translation>
    </message>
    <message>
        <source>●今後は、ワイプとエフェクトを組み合わせた、さらに多くのワイプを持つバージョンを予定しています。</source>
        <translation>● A later version with many more wipes, combining wipes with effects, is planned.</translation>
    </message>
    <message>
        <source>こちらは、製品として販売する予定です。</source>
        <translation>That one is to be sold as a product.</translation>
    </message>
    <message>
        <source>もっと変化に富んだワイプを使いたい方は、どうぞお楽しみに。</source>
        <translation>If you want still more varied wipes, look forward to it.</translation>
    </message>
    <message>
        <source>■ 作者への連絡 ■</source>
        <translation>■ Contacting the author ■</translation>
    </message>
    <message>
        <source>配布元のホームページにある連絡先までお寄せ下さい。</source>
        <translation>Please write to the contact address on the distributor&apos;s home page.</translation>
    </message>
    <message>
        <source>不具合のご報告には、お使いのパソコンと Windows の種類、選んだワイプを書き添えていただけると助かります。</source>
        <translation>With a fault report, please mention your PC, its operating system and the wipe you chose; that helps a lot.</translation>
    </message>
    <message>
        <source>どうぞよろしくお願いいたします。</source>
        <translation>Thank you very much.</translation>
    </message>
    <message>
        <source>前書きです</source>
        <translation>Foreword</translation>
    </message>
    <message>
        <source>接続方法です</source>
        <translation>How to connect</translation>
    </message>
    <message>
        <source>操作説明です</source>
        <translation>How to operate</translation>
    </message>
    <message>
        <source>後書きです</source>
        <translation>Afterword</translation>
    </message>
</context>
<context>
    <name>ui::Motions</name>
    <message>
        <source>Page Down / Page Up で次 / 前の動きを選べます。</source>
        <translation>Page Down / Page Up: the next / previous motion.</translation>
    </message>
    <message>
        <source>動き %1 の絵です。クリックするとこの動きを選びます。</source>
        <translation>Picture of motion %1; a click chooses it.</translation>
    </message>
</context>
<context>
    <name>ui::PanelMenu</name>
    <message>
        <source>Cue list…</source>
        <translation>Cue list…</translation>
    </message>
    <message>
        <source>About Kinewipe…</source>
        <translation>About Kinewipe…</translation>
    </message>
    <message>
        <source>Serial port</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>Other…</source>
        <translation>Other…</translation>
    </message>
    <message>
        <source>Kinewipe: serial port</source>
        <translation>Kinewipe: serial port</translation>
    </message>
    <message>
        <source>The serial device the unit is on, for example /dev/ttyUSB0:</source>
        <translation>The serial device the unit is on, for example /dev/ttyUSB0:</translation>
    </message>
    <message>
        <source>About Kinewipe</source>
        <translation>About Kinewipe</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>About Qt</translation>
    </message>
    <message>
        <source>Rehearsal on the virtual unit (R)</source>
        <translation>Rehearsal on the virtual unit (R)</translation>
    </message>
    <message>
        <source>Motion wipes for the XV-D1000 digital video effects unit over its VISCA serial input.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kinewipe is free software: you can redistribute it and/or modify it under the terms of the GNU General Public License as published by the Free Software Foundation, either version 3 of the License, or (at your option) any later version (GPL-3.0-or-later). It comes with ABSOLUTELY NO WARRANTY.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Built with Qt %1, running on Qt %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The virtual unit&apos;s picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Built-in virtual unit  —  %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use this port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui::PortNotice</name>
    <message>
        <source>Kinewipe: the serial port was lost</source>
        <translation>Kinewipe: the serial port was lost</translation>
    </message>
    <message>
        <source>Kinewipe: cannot open the serial port</source>
        <translation>Kinewipe: cannot open the serial port</translation>
    </message>
    <message>
        <source>There is no such device: the adapter is not plugged in, or the unit is on another port.</source>
        <translation>There is no such device: the adapter is not plugged in, or the unit is on another port.</translation>
    </message>
    <message>
        <source>Plug in the adapter and press スタンバイ, or choose the port the unit is on.</source>
        <translation>Plug in the adapter and press Standby, or choose the port the unit is on.</translation>
    </message>
    <message>
        <source>It is a folder, not a serial device.</source>
        <translation>It is a folder, not a serial device.</translation>
    </message>
    <message>
        <source>It is a regular file, not a serial device.</source>
        <translation>It is a regular file, not a serial device.</translation>
    </message>
    <message>
        <source>Choose the serial port the unit is on.</source>
        <translation>Choose the serial port the unit is on.</translation>
    </message>
    <message>
        <source>Permission denied: this user may not open the device.</source>
        <translation>Permission denied: this user may not open the device.</translation>
    </message>
    <message>
        <source>The device is busy: another program holds it.</source>
        <translation>The device is busy: another program holds it.</translation>
    </message>
    <message>
        <source>Close that program, then press スタンバイ.</source>
        <translation>Close that program, then press Standby.</translation>
    </message>
    <message>
        <source>Plug the adapter back in, press STOP! to end the waiting run, then スタンバイ; or choose another port.</source>
        <translation>Plug the adapter back in, press STOP! to end the waiting run, then Standby; or choose another port.</translation>
    </message>
    <message>
        <source>Plug the adapter back in and press スタンバイ, or choose another port.</source>
        <translation>Plug the adapter back in and press Standby, or choose another port.</translation>
    </message>
    <message>
        <source>Device:</source>
        <translation>Device:</translation>
    </message>
    <message>
        <source>Reason:</source>
        <translation>Reason:</translation>
    </message>
    <message>
        <source>Remedy:</source>
        <translation>Remedy:</translation>
    </message>
    <message>
        <source>Details:</source>
        <translation>Details:</translation>
    </message>
    <message>
        <source>Choose a port…</source>
        <translation>Choose a port…</translation>
    </message>
    <message>
        <source>Kinewipe lost the connection to the unit.</source>
        <translation>Kinewipe lost the connection to the unit.</translation>
    </message>
    <message>
        <source>Kinewipe cannot reach the unit: the serial port did not open.</source>
        <translation>Kinewipe cannot reach the unit: the serial port did not open.</translation>
    </message>
    <message>
        <source>Kinewipe: the connection to the serial server was lost</source>
        <translation>Kinewipe: the connection to the serial server was lost</translation>
    </message>
    <message>
        <source>Kinewipe: cannot connect to the serial server</source>
        <translation>Kinewipe: cannot connect to the serial server</translation>
    </message>
    <message>
        <source>Kinewipe cannot reach the unit: the connection to the serial server could not be made.</source>
        <translation>Kinewipe cannot reach the unit: the connection to the serial server could not be made.</translation>
    </message>
    <message>
        <source>It is a device, but not a serial port.</source>
        <translation>It is a device, but not a serial port.</translation>
    </message>
    <message>
        <source>It is a terminal of this computer&apos;s own (the one this program runs in, the console), not a serial port.</source>
        <translation>It is a terminal of this computer&apos;s own (the one this program runs in, the console), not a serial port.</translation>
    </message>
    <message>
        <source>Only root can open it, as it belongs to root&apos;s group. A udev rule such as `%1` in /etc/udev/rules.d/60-kinewipe.rules gives it to the serial ports&apos; usual group &apos;%2&apos;; then replug the adapter, run `sudo usermod -aG %2 $USER` and log in again.</source>
        <translation>Only root can open it, as it belongs to root&apos;s group. A udev rule such as `%1` in /etc/udev/rules.d/60-kinewipe.rules gives it to the serial ports&apos; usual group &apos;%2&apos;; then replug the adapter, run `sudo usermod -aG %2 $USER` and log in again.</translation>
    </message>
    <message>
        <source>Add your user to the group &apos;%1&apos; with `sudo usermod -aG %1 $USER`, then log in again.</source>
        <translation>Add your user to the group &apos;%1&apos; with `sudo usermod -aG %1 $USER`, then log in again.</translation>
    </message>
    <message>
        <source>There is no such host, or the address is not written as tcp://HOST:PORT or rfc2217://HOST:PORT.</source>
        <translation>There is no such host, or the address is not written as tcp://HOST:PORT or rfc2217://HOST:PORT.</translation>
    </message>
    <message>
        <source>Check the address and press スタンバイ, or choose another port.</source>
        <translation>Check the address and press Standby, or choose another port.</translation>
    </message>
    <message>
        <source>The server refused the connection: nothing listens on that port.</source>
        <translation>The server refused the connection: nothing listens on that port.</translation>
    </message>
    <message>
        <source>Start the serial server or check the port number, then press スタンバイ.</source>
        <translation>Start the serial server or check the port number, then press Standby.</translation>
    </message>
    <message>
        <source>The server did not answer: the connection could not be made in time.</source>
        <translation>The server did not answer: the connection could not be made in time.</translation>
    </message>
    <message>
        <source>Check that the server is on and the network reaches it, then press スタンバイ.</source>
        <translation>Check that the server is on and the network reaches it, then press Standby.</translation>
    </message>
    <message>
        <source>The connection was lost: the adapter was unplugged, or the device hung up.</source>
        <translation>The connection was lost: the adapter was unplugged, or the device hung up.</translation>
    </message>
    <message>
        <source>The connection was lost: the server closed it, or the network broke.</source>
        <translation>The connection was lost: the server closed it, or the network broke.</translation>
    </message>
    <message>
        <source>The connection was lost: the far end closed the line.</source>
        <translation>The connection was lost: the far end closed the line.</translation>
    </message>
    <message>
        <source>Press STOP! to end the waiting run, then スタンバイ to connect again; or choose another port.</source>
        <translation>Press STOP! to end the waiting run, then Standby to connect again; or choose another port.</translation>
    </message>
    <message>
        <source>Press スタンバイ to connect again, or choose another port.</source>
        <translation>Press Standby to connect again, or choose another port.</translation>
    </message>
    <message>
        <source>The server does not speak Telnet as RFC 2217 asks: it keeps negotiating instead of passing data.</source>
        <translation>The server does not speak Telnet as RFC 2217 asks: it keeps negotiating instead of passing data.</translation>
    </message>
    <message>
        <source>Press STOP! to end the waiting run. Check that the server&apos;s port is an RFC 2217 (Telnet) one, or use tcp:// for a raw one; then press スタンバイ.</source>
        <translation>Press STOP! to end the waiting run. Check that the server&apos;s port is an RFC 2217 (Telnet) one, or use tcp:// for a raw one; then press Standby.</translation>
    </message>
    <message>
        <source>Check that the server&apos;s port is an RFC 2217 (Telnet) one, or use tcp:// for a raw one; then press スタンバイ.</source>
        <translation>Check that the server&apos;s port is an RFC 2217 (Telnet) one, or use tcp:// for a raw one; then press Standby.</translation>
    </message>
    <message>
        <source>kinewipe --list-ports shows the serial ports</source>
        <translation>kinewipe --list-ports shows the serial ports</translation>
    </message>
    <message>
        <source>press STOP!, then スタンバイ to connect again</source>
        <translation>press STOP!, then Standby to connect again</translation>
    </message>
    <message>
        <source>press STOP!, then スタンバイ to open it again</source>
        <translation>press STOP!, then Standby to open it again</translation>
    </message>
    <message>
        <source>press スタンバイ to connect again</source>
        <translation>press Standby to connect again</translation>
    </message>
    <message>
        <source>press スタンバイ to open it again</source>
        <translation>press Standby to open it again</translation>
    </message>
    <message>
        <source>cannot open %1: no such device (%2; choose one with --port)</source>
        <translation>cannot open %1: no such device (%2; choose one with --port)</translation>
    </message>
    <message>
        <source>%1 is a device but not a serial port; not opening it (%2)</source>
        <translation>%1 is a device but not a serial port; not opening it (%2)</translation>
    </message>
    <message>
        <source>%1 is a folder, not a serial device; not opening it (%2)</source>
        <translation>%1 is a folder, not a serial device; not opening it (%2)</translation>
    </message>
    <message>
        <source>%1 is a regular file, not a serial device; not opening it (%2)</source>
        <translation>%1 is a regular file, not a serial device; not opening it (%2)</translation>
    </message>
    <message>
        <source>%1 is a terminal of this computer&apos;s own (the one this program runs in, the console), not a serial port; not opening it (%2)</source>
        <translation>%1 is a terminal of this computer&apos;s own (the one this program runs in, the console), not a serial port; not opening it (%2)</translation>
    </message>
    <message>
        <source>cannot open %1: the device is busy (another program holds it; close that program, then press スタンバイ)</source>
        <translation>cannot open %1: the device is busy (another program holds it; close that program, then press Standby)</translation>
    </message>
    <message>
        <source>cannot open %1: permission denied. %2</source>
        <translation>cannot open %1: permission denied. %2</translation>
    </message>
    <message>
        <source>cannot connect to %1: no such host, or no address of the form tcp://HOST:PORT or rfc2217://HOST:PORT; %2</source>
        <translation>cannot connect to %1: no such host, or no address of the form tcp://HOST:PORT or rfc2217://HOST:PORT; %2</translation>
    </message>
    <message>
        <source>cannot connect to %1: the connection was refused (does a serial server listen on that port?); %2</source>
        <translation>cannot connect to %1: the connection was refused (does a serial server listen on that port?); %2</translation>
    </message>
    <message>
        <source>cannot connect to %1: no answer (is the server on, and does the network reach it?); %2</source>
        <translation>cannot connect to %1: no answer (is the server on, and does the network reach it?); %2</translation>
    </message>
    <message>
        <source>lost the connection to %1 (unplugged, or the device hung up); %2</source>
        <translation>lost the connection to %1 (unplugged, or the device hung up); %2</translation>
    </message>
    <message>
        <source>lost the connection to %1 (the server closed it, or the network broke); %2</source>
        <translation>lost the connection to %1 (the server closed it, or the network broke); %2</translation>
    </message>
    <message>
        <source>lost the connection to %1 (the far end closed the line); %2</source>
        <translation>lost the connection to %1 (the far end closed the line); %2</translation>
    </message>
    <message>
        <source>lost the connection to %1 (the server keeps negotiating Telnet options instead of passing data: is it an RFC 2217 port?); %2</source>
        <translation>lost the connection to %1 (the server keeps negotiating Telnet options instead of passing data: is it an RFC 2217 port?); %2</translation>
    </message>
</context>
<context>
    <name>ui::PortSettings</name>
    <message>
        <source>Name the serial device, for example /dev/ttyUSB0.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A port&apos;s name has no spaces or control characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A unit on the network is named tcp://HOST:PORT or rfc2217://HOST:PORT.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Give the device&apos;s whole path, for example /dev/ttyUSB0, or COM1, or tcp://HOST:PORT.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
