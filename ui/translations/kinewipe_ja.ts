<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>motion::Catalogue</name>
    <message>
        <source>システム</source>
        <translation>システム</translation>
    </message>
    <message>
        <source>ランダム</source>
        <translation>ランダム</translation>
    </message>
    <message>
        <source>回転</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>スペシャル</source>
        <translation>スペシャル</translation>
    </message>
    <message>
        <source>P in P</source>
        <translation>P in P</translation>
    </message>
    <message>
        <source>このパターンで、LINE A から LINE B へのワイプをユニット自身が行います。速さは「速度」で設定します（1 速い ～ 8 遅い）。</source>
        <translation>このパターンで、LINE A から LINE B へのワイプをユニット自身が行います。速さは「速度」で設定します（1 速い ～ 8 遅い）。</translation>
    </message>
    <message>
        <source>ワイプの中心が 40 ステップの間、ランダムな位置に跳びます。大きさは「サイズ」、一か所にとどまる長さは「速度」で設定します。最後に中心へ戻り、ユニットが LINE B までワイプを完了します。</source>
        <translation>ワイプの中心が 40 ステップの間、ランダムな位置に跳びます。大きさは「サイズ」、一か所にとどまる長さは「速度」で設定します。最後に中心へ戻り、ユニットが LINE B までワイプを完了します。</translation>
    </message>
    <message>
        <source>ワイプの中心が、「パターン」で選んだ曲線（10 は円）に沿って外側から内側へ 65 か所を巡ります。大きさは「サイズ」で設定します。最後にユニットが LINE B までワイプを完了します。</source>
        <translation>ワイプの中心が、「パターン」で選んだ曲線（10 は円）に沿って外側から内側へ 65 か所を巡ります。大きさは「サイズ」で設定します。最後にユニットが LINE B までワイプを完了します。</translation>
    </message>
    <message>
        <source>このパターンの反転形で、LINE A から LINE B へのワイプをユニット自身が行います。速さは「速度」で設定します（1 速い ～ 8 遅い）。</source>
        <translation>このパターンの反転形で、LINE A から LINE B へのワイプをユニット自身が行います。速さは「速度」で設定します（1 速い ～ 8 遅い）。</translation>
    </message>
    <message>
        <source>%1 %2: %3</source>
        <translation>%1 %2: %3</translation>
    </message>
    <message>
        <source>正方形の格子</source>
        <translation>正方形の格子</translation>
    </message>
    <message>
        <source>正方形の格子（反転）</source>
        <translation>正方形の格子（反転）</translation>
    </message>
    <message>
        <source>縦じま</source>
        <translation>縦じま</translation>
    </message>
    <message>
        <source>縦じま（反転）</source>
        <translation>縦じま（反転）</translation>
    </message>
    <message>
        <source>ピクチャー・イン・ピクチャー</source>
        <translation>ピクチャー・イン・ピクチャー</translation>
    </message>
    <message>
        <source>LINE A の画面の中央から外れた所に、LINE B の小さな子画面を固定して表示します。次のスタンバイかワイプまでそのままです。</source>
        <translation>LINE A の画面の中央から外れた所に、LINE B の小さな子画面を固定して表示します。次のスタンバイかワイプまでそのままです。</translation>
    </message>
    <message>
        <source>星</source>
        <translation>星</translation>
    </message>
    <message>
        <source>ハート</source>
        <translation>ハート</translation>
    </message>
    <message>
        <source>ダイヤ</source>
        <translation>ダイヤ</translation>
    </message>
    <message>
        <source>円</source>
        <translation>円</translation>
    </message>
    <message>
        <source>長方形</source>
        <translation>長方形</translation>
    </message>
    <message>
        <source>傾いた正方形</source>
        <translation>傾いた正方形</translation>
    </message>
    <message>
        <source>跳び回る中心</source>
        <translation>跳び回る中心</translation>
    </message>
    <message>
        <source>ダイヤのワイプの中心が、画面の端の四点を 29 ステップで跳び回り、LINE B で終わります。</source>
        <translation>ダイヤのワイプの中心が、画面の端の四点を 29 ステップで跳び回り、LINE B で終わります。</translation>
    </message>
    <message>
        <source>加速する切り替え</source>
        <translation>加速する切り替え</translation>
    </message>
    <message>
        <source>ダイヤと星のパターンを切り替えながら、加速して LINE B まで進みます。</source>
        <translation>ダイヤと星のパターンを切り替えながら、加速して LINE B まで進みます。</translation>
    </message>
    <message>
        <source>パターンの巡回</source>
        <translation>パターンの巡回</translation>
    </message>
    <message>
        <source>六つのパターンを一定のレベルで順に出し、LINE B で終わります。</source>
        <translation>六つのパターンを一定のレベルで順に出し、LINE B で終わります。</translation>
    </message>
    <message>
        <source>段階フリップ</source>
        <translation>段階フリップ</translation>
    </message>
    <message>
        <source>二つのパターンを交互に出しながら、レベルを LINE A から LINE B へ段階的に進めます。</source>
        <translation>二つのパターンを交互に出しながら、レベルを LINE A から LINE B へ段階的に進めます。</translation>
    </message>
    <message>
        <source>フラッシュ</source>
        <translation>フラッシュ</translation>
    </message>
    <message>
        <source>パターンのちらつき、段階的な絞り込み、ユニット自身の格子のワイプの順に LINE B へ至ります。</source>
        <translation>パターンのちらつき、段階的な絞り込み、ユニット自身の格子のワイプの順に LINE B へ至ります。</translation>
    </message>
    <message>
        <source>リサジュー図形 1:10</source>
        <translation>リサジュー図形 1:10</translation>
    </message>
    <message>
        <source>リサジュー図形 2:10</source>
        <translation>リサジュー図形 2:10</translation>
    </message>
    <message>
        <source>リサジュー図形 3:10（縦横入れ替え）</source>
        <translation>リサジュー図形 3:10（縦横入れ替え）</translation>
    </message>
    <message>
        <source>リサジュー図形 4:10（縦横入れ替え）</source>
        <translation>リサジュー図形 4:10（縦横入れ替え）</translation>
    </message>
    <message>
        <source>リサジュー図形 5:10</source>
        <translation>リサジュー図形 5:10</translation>
    </message>
    <message>
        <source>リサジュー図形 6:10</source>
        <translation>リサジュー図形 6:10</translation>
    </message>
    <message>
        <source>リサジュー図形 7:10（縦横入れ替え）</source>
        <translation>リサジュー図形 7:10（縦横入れ替え）</translation>
    </message>
    <message>
        <source>リサジュー図形 8:10（縦横入れ替え）</source>
        <translation>リサジュー図形 8:10（縦横入れ替え）</translation>
    </message>
    <message>
        <source>リサジュー図形 9:10</source>
        <translation>リサジュー図形 9:10</translation>
    </message>
    <message>
        <source>リサジュー図形 11:10</source>
        <translation>リサジュー図形 11:10</translation>
    </message>
    <message>
        <source>リサジュー図形 12:10</source>
        <translation>リサジュー図形 12:10</translation>
    </message>
    <message>
        <source>リサジュー図形 13:10</source>
        <translation>リサジュー図形 13:10</translation>
    </message>
    <message>
        <source>左右に跳ぶ</source>
        <translation>左右に跳ぶ</translation>
    </message>
    <message>
        <source>横に揺れる</source>
        <translation>横に揺れる</translation>
    </message>
    <message>
        <source>横に段を踏む</source>
        <translation>横に段を踏む</translation>
    </message>
    <message>
        <source>上下に跳ぶ</source>
        <translation>上下に跳ぶ</translation>
    </message>
    <message>
        <source>縦に揺れる</source>
        <translation>縦に揺れる</translation>
    </message>
    <message>
        <source>中央の線から横に揺れる</source>
        <translation>中央の線から横に揺れる</translation>
    </message>
    <message>
        <source>速い円</source>
        <translation>速い円</translation>
    </message>
    <message>
        <source>%1: 約 %2 秒</source>
        <translation>%1: 約 %2 秒</translation>
    </message>
    <message>
        <source>%1（レベル %2）</source>
        <translation>%1（レベル %2）</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>ランダムのサイズ</source>
        <translation>ランダムのサイズ</translation>
    </message>
    <message>
        <source>5（小）～ 100（大）: ワイプの大きさです。</source>
        <translation>5（小）～ 100（大）: ワイプの大きさです。</translation>
    </message>
    <message>
        <source>システムの速度</source>
        <translation>システムの速度</translation>
    </message>
    <message>
        <source>1（速い）～ 8（遅い）: ユニットが自分でワイプする時間です。</source>
        <translation>1（速い）～ 8（遅い）: ユニットが自分でワイプする時間です。</translation>
    </message>
    <message>
        <source>ランダムの速度</source>
        <translation>ランダムの速度</translation>
    </message>
    <message>
        <source>1（速い）～ 6（遅い）: 一か所にとどまるステップの数です。</source>
        <translation>1（速い）～ 6（遅い）: 一か所にとどまるステップの数です。</translation>
    </message>
    <message>
        <source>回転のサイズ</source>
        <translation>回転のサイズ</translation>
    </message>
    <message>
        <source>回転のパターン</source>
        <translation>回転のパターン</translation>
    </message>
    <message>
        <source>1 ～ 20: 中心がたどる曲線です（10 は円）。</source>
        <translation>1 ～ 20: 中心がたどる曲線です（10 は円）。</translation>
    </message>
    <message>
        <source>1 ステップ</source>
        <translation>1 ステップ</translation>
    </message>
    <message>
        <source>%1 ステップ</source>
        <translation>%1 ステップ</translation>
    </message>
</context>
<context>
    <name>remote::Page</name>
    <message>
        <source>Kinewipe リモート</source>
        <translation>Kinewipe リモート</translation>
    </message>
    <message>
        <source>接続しています…</source>
        <translation>接続しています…</translation>
    </message>
    <message>
        <source>つなぎ直しています…</source>
        <translation>つなぎ直しています…</translation>
    </message>
    <message>
        <source>Kinewipe から応答がありません</source>
        <translation>Kinewipe から応答がありません</translation>
    </message>
    <message>
        <source>Kinewipe から動きの一覧が届きません: %1</source>
        <translation>Kinewipe から動きの一覧が届きません: %1</translation>
    </message>
    <message>
        <source>今は押せません（パネルでも押せない時です）</source>
        <translation>今は押せません（パネルでも押せない時です）</translation>
    </message>
    <message>
        <source>トークンがないか違います。?token=… を付けてページを開いて下さい</source>
        <translation>トークンがないか違います。?token=… を付けてページを開いて下さい</translation>
    </message>
    <message>
        <source>選択中: %1</source>
        <translation>選択中: %1</translation>
    </message>
    <message>
        <source>ワイプ中: %1</source>
        <translation>ワイプ中: %1</translation>
    </message>
    <message>
        <source>%1: 開いています</source>
        <translation>%1: 開いています</translation>
    </message>
    <message>
        <source>%1: 閉じています</source>
        <translation>%1: 閉じています</translation>
    </message>
    <message>
        <source>%1: 接続が切れました</source>
        <translation>%1: 接続が切れました</translation>
    </message>
    <message>
        <source>%1: 開けません</source>
        <translation>%1: 開けません</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation>（%1）</translation>
    </message>
    <message>
        <source>出力が分かりません: スタンバイを押して下さい</source>
        <translation>出力が分かりません: スタンバイを押して下さい</translation>
    </message>
    <message>
        <source>そのデバイスはありません</source>
        <translation>そのデバイスはありません</translation>
    </message>
    <message>
        <source>シリアルポートではありません</source>
        <translation>シリアルポートではありません</translation>
    </message>
    <message>
        <source>フォルダーです</source>
        <translation>フォルダーです</translation>
    </message>
    <message>
        <source>普通のファイルです</source>
        <translation>普通のファイルです</translation>
    </message>
    <message>
        <source>このコンピューター自身の端末です</source>
        <translation>このコンピューター自身の端末です</translation>
    </message>
    <message>
        <source>ほかのプログラムが使っています</source>
        <translation>ほかのプログラムが使っています</translation>
    </message>
    <message>
        <source>開く許可がありません</source>
        <translation>開く許可がありません</translation>
    </message>
    <message>
        <source>そのホストはありません</source>
        <translation>そのホストはありません</translation>
    </message>
    <message>
        <source>接続を断られました</source>
        <translation>接続を断られました</translation>
    </message>
    <message>
        <source>応答がありません</source>
        <translation>応答がありません</translation>
    </message>
    <message>
        <source>抜かれたか、切れました</source>
        <translation>抜かれたか、切れました</translation>
    </message>
    <message>
        <source>相手が閉じました</source>
        <translation>相手が閉じました</translation>
    </message>
    <message>
        <source>相手のプロトコルが合いません</source>
        <translation>相手のプロトコルが合いません</translation>
    </message>
    <message>
        <source>本番の機器には何も送りません</source>
        <translation>本番の機器には何も送りません</translation>
    </message>
    <message>
        <source>仮想ユニットでリハーサル: 入</source>
        <translation>仮想ユニットでリハーサル: 入</translation>
    </message>
    <message>
        <source>仮想ユニットでリハーサル: 切</source>
        <translation>仮想ユニットでリハーサル: 切</translation>
    </message>
    <message>
        <source>キュー</source>
        <translation>キュー</translation>
    </message>
    <message>
        <source>GO: 待機中のキュー</source>
        <translation>GO: 待機中のキュー</translation>
    </message>
    <message>
        <source>戻る</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>前のキューを待機に</source>
        <translation>前のキューを待機に</translation>
    </message>
    <message>
        <source>待機中: キュー %1 %2（%3 秒）</source>
        <translation>待機中: キュー %1 %2（%3 秒）</translation>
    </message>
    <message>
        <source>待機中のキューはありません（最後まで進みました）</source>
        <translation>待機中のキューはありません（最後まで進みました）</translation>
    </message>
    <message>
        <source>キューはありません</source>
        <translation>キューはありません</translation>
    </message>
    <message>
        <source>実行中: キュー %1</source>
        <translation>実行中: キュー %1</translation>
    </message>
    <message>
        <source>キュー %1 %2 を GO</source>
        <translation>キュー %1 %2 を GO</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>待機中</source>
        <translation>待機中</translation>
    </message>
    <message>
        <source>実行中</source>
        <translation>実行中</translation>
    </message>
</context>
<context>
    <name>session::Session</name>
    <message>
        <source>there is no rehearsal unit</source>
        <translation>リハーサル用ユニットがありません</translation>
    </message>
    <message>
        <source>a run is on: rehearsal switches between runs (wait for its end, or press STOP!)</source>
        <translation>実行中です: リハーサルの切り替えは実行と実行の間です（終わるのを待つか、STOP! を押してください）</translation>
    </message>
    <message>
        <source>the panel is starting up</source>
        <translation>パネルの起動中です</translation>
    </message>
    <message>
        <source>a LINE button waits for the unit&apos;s answer (press STOP! if it does not come)</source>
        <translation>LINE ボタンがユニットの応答を待っています（来なければ STOP! を押してください）</translation>
    </message>
    <message>
        <source>the rehearsal unit&apos;s line %1 does not open</source>
        <translation>リハーサル用ユニットの回線 %1 が開きません</translation>
    </message>
</context>
<context>
    <name>show::Checks</name>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>cuts on air: its standby shows LINE A, input %1, where cue %2 left input %3</source>
        <translation>オンエアで画が切り替わります: スタンバイで LINE A の入力 %1 が出ますが、キュー %2 のあとは入力 %3 です</translation>
    </message>
    <message>
        <source>LINE A: input %1</source>
        <translation>LINE A を入力 %1 に</translation>
    </message>
    <message>
        <source>no time to spare on the wire: an answer a little late costs a field, so it may run up to %1 longer</source>
        <translation>回線に余裕がありません: 応答が少し遅れると 1 フィールド延び、最大 %1 長くなります</translation>
    </message>
    <message>
        <source>LINE A and LINE B are both input %1: the wipe shows no change</source>
        <translation>LINE A と LINE B がどちらも入力 %1 です: ワイプしても画は変わりません</translation>
    </message>
    <message>
        <source>no cue follows it</source>
        <translation>次のキューがありません</translation>
    </message>
    <message>
        <source>continue: none</source>
        <translation>続行: なし</translation>
    </message>
    <message>
        <source>cannot work: cue %1&apos;s GO would come %2 after this cue&apos;s start, while it still runs (%3), and be refused</source>
        <translation>このままでは動きません: キュー %1 の GO はこのキューのスタートから %2 後に来ますが、まだ実行中（%3）のため受け付けられません</translation>
    </message>
    <message>
        <source>continue: auto-follow</source>
        <translation>続行: オートフォロー</translation>
    </message>
    <message>
        <source>the unit&apos;s own wipe still runs when cue %1&apos;s standby returns to LINE A: it is cut %2 short</source>
        <translation>キュー %1 のスタンバイで LINE A に戻るとき、ユニット自身のワイプがまだ続いています: %2 早く打ち切られます</translation>
    </message>
    <message>
        <source>cue %1: pre-wait %2 s</source>
        <translation>キュー %1: プリウェイト %2 秒</translation>
    </message>
</context>
<context>
    <name>show::CueList</name>
    <message>
        <source>none</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>auto-continue</source>
        <translation>オートコンティニュー</translation>
    </message>
    <message>
        <source>auto-follow</source>
        <translation>オートフォロー</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>番号</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>LINE A</source>
        <translation>LINE A</translation>
    </message>
    <message>
        <source>LINE B</source>
        <translation>LINE B</translation>
    </message>
    <message>
        <source>Motion</source>
        <translation>モーション</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>保持</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>パターン</translation>
    </message>
    <message>
        <source>Pre-wait</source>
        <translation>プリウェイト</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>続行</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>メモ</translation>
    </message>
    <message>
        <source>Expected</source>
        <translation>予定時間</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>チェック</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>&quot;%1&quot; does not fit the %2 column</source>
        <translation>「%1」は %2 の欄に入りません</translation>
    </message>
    <message>
        <source>cue number &quot;%1&quot; is taken by the %2 cue in the list</source>
        <translation>キュー番号「%1」はリストの %2 番目のキューが使っています</translation>
    </message>
    <message>
        <source>%1 is out of range (%2 to %3)</source>
        <translation>%1 は範囲外です（%2〜%3）</translation>
    </message>
    <message>
        <source>no such cue</source>
        <translation>そのキューはありません</translation>
    </message>
    <message>
        <source>no such place in the list</source>
        <translation>リストにその位置はありません</translation>
    </message>
</context>
<context>
    <name>show::CueProblems</name>
    <message>
        <source>a cue needs a number</source>
        <translation>キューには番号が必要です</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is longer than %2 characters</source>
        <translation>「%1」は %2 文字を超えています</translation>
    </message>
    <message>
        <source>&quot;%1&quot; may hold only letters, digits, &apos;.&apos;, &apos;-&apos; and &apos;_&apos;</source>
        <translation>「%1」に使えるのは英字、数字、「.」「-」「_」だけです</translation>
    </message>
    <message>
        <source>%1 is no input (1 to %2)</source>
        <translation>%1 という入力はありません（1〜%2）</translation>
    </message>
    <message>
        <source>%1 is no motion (1 to %2)</source>
        <translation>%1 というモーションはありません（1〜%2）</translation>
    </message>
    <message>
        <source>%1 s is out of range (0 to %2 s)</source>
        <translation>%1 秒は範囲外です（0〜%2 秒）</translation>
    </message>
</context>
<context>
    <name>show::ShowFile</name>
    <message>
        <source>%1th</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>%1st</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>%1nd</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>%1rd</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>ファイルが空です</translation>
    </message>
    <message>
        <source>a show file holds one JSON object, {&quot;format&quot;: &quot;%1&quot;, ...}</source>
        <translation>ショーファイルは JSON オブジェクト 1 つです: {&quot;format&quot;: &quot;%1&quot;, ...}</translation>
    </message>
    <message>
        <source>no &quot;format&quot;: this is not a Kinewipe show file</source>
        <translation>&quot;format&quot; がありません: Kinewipe のショーファイルではありません</translation>
    </message>
    <message>
        <source>no &quot;version&quot; (this Kinewipe reads version %1)</source>
        <translation>&quot;version&quot; がありません（この Kinewipe が読めるのはバージョン %1 です）</translation>
    </message>
    <message>
        <source>version %1 is newer than this Kinewipe reads (%2)</source>
        <translation>バージョン %1 は、この Kinewipe が読めるバージョン（%2）より新しいものです</translation>
    </message>
    <message>
        <source>&quot;cues&quot; must be a list of cues, [...]</source>
        <translation>&quot;cues&quot; はキューのリスト [...] にします</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is already the number of the %2 cue</source>
        <translation>「%1」はすでに %2 番目のキューの番号です</translation>
    </message>
    <message>
        <source>the %1 cue must be an object, {...}</source>
        <translation>%1 番目のキューはオブジェクト {...} にします</translation>
    </message>
    <message>
        <source>missing: a cue needs a number, as text (&quot;1&quot;, &quot;1.5&quot;, &quot;12a&quot;)</source>
        <translation>ありません: キューには文字列の番号が必要です（&quot;1&quot;、&quot;1.5&quot;、&quot;12a&quot;）</translation>
    </message>
    <message>
        <source>%1 must be text, as &quot;%2&quot;</source>
        <translation>%1 は &quot;%2&quot; のように文字列で書きます</translation>
    </message>
    <message>
        <source>%1 must be text</source>
        <translation>%1 は文字列で書きます</translation>
    </message>
    <message>
        <source>%1 must be a whole number</source>
        <translation>%1 は整数で書きます</translation>
    </message>
    <message>
        <source>%1 must be a number of seconds</source>
        <translation>%1 は秒数（数値）で書きます</translation>
    </message>
    <message>
        <source>%1 is none of &quot;none&quot;, &quot;auto_continue&quot;, &quot;auto_follow&quot;</source>
        <translation>%1 は &quot;none&quot;、&quot;auto_continue&quot;、&quot;auto_follow&quot; のどれでもありません</translation>
    </message>
    <message>
        <source>must be an object, {&quot;random_size&quot;: 20, ...}</source>
        <translation>オブジェクト {&quot;random_size&quot;: 20, ...} にします</translation>
    </message>
    <message>
        <source>%1 is out of range (%2 to %3)</source>
        <translation>%1 は範囲外です（%2〜%3）</translation>
    </message>
    <message>
        <source>not UTF-8 text, as a show file is</source>
        <translation>UTF-8 のテキストではありません（ショーファイルは UTF-8 です）</translation>
    </message>
    <message>
        <source>the file ends in the middle of the show (%1): it is cut short</source>
        <translation>ショーの途中でファイルが終わっています（%1）: 途中で切れています</translation>
    </message>
    <message>
        <source>not JSON: %1</source>
        <translation>JSON ではありません: %1</translation>
    </message>
    <message>
        <source>the %1 cue</source>
        <translation>%1 番目のキュー</translation>
    </message>
    <message>
        <source>cue &quot;%1&quot; (the %2)</source>
        <translation>キュー &quot;%1&quot;（%2 番目）</translation>
    </message>
    <message>
        <source>%1, &quot;%2&quot;: %3</source>
        <translation>%1、&quot;%2&quot;: %3</translation>
    </message>
    <message>
        <source>the file is %1 MiB; a show file is at most %2 MiB</source>
        <translation>ファイルが %1 MiB あります。ショーファイルは %2 MiB までです</translation>
    </message>
    <message>
        <source>is a folder, not a show file</source>
        <translation>フォルダーです。ショーファイルではありません</translation>
    </message>
    <message>
        <source>cannot write beside %1: %2</source>
        <translation>%1 と同じフォルダーに書き込めません: %2</translation>
    </message>
    <message>
        <source>cannot save %1 (%2): %3; the file is as it was</source>
        <translation>%1 を保存できません（%2）: %3。ファイルは元のままです</translation>
    </message>
    <message>
        <source>writing it to disk</source>
        <translation>ディスクへの書き込み</translation>
    </message>
    <message>
        <source>keeping the old show as %1</source>
        <translation>前のショーを %1 として残すところ</translation>
    </message>
    <message>
        <source>putting the new file in place</source>
        <translation>新しいファイルへの置き換え</translation>
    </message>
</context>
<context>
    <name>show::ShowRunner</name>
    <message>
        <source>a deleted cue</source>
        <translation>削除されたキュー</translation>
    </message>
    <message>
        <source>cue %1</source>
        <translation>キュー %1</translation>
    </message>
    <message>
        <source>the show has no cue</source>
        <translation>ショーにキューがありません</translation>
    </message>
    <message>
        <source>no cue stands by: the show is at its end</source>
        <translation>待機中のキューはありません: ショーは最後まで進みました</translation>
    </message>
    <message>
        <source>%1 is running: one wipe at a time (wait for its end, or press STOP!)</source>
        <translation>%1 を実行中です: ワイプは一度に 1 つです（終わるまで待つか、STOP! を押してください）</translation>
    </message>
    <message>
        <source>%1 is being set up</source>
        <translation>%1 を準備中です</translation>
    </message>
    <message>
        <source>%1 waits its pre-wait (STOP! withdraws it)</source>
        <translation>%1 はプリウェイト中です（STOP! で取り消せます）</translation>
    </message>
    <message>
        <source>a run is on: one wipe at a time (wait for its end, or press STOP!)</source>
        <translation>ワイプの実行中です: ワイプは一度に 1 つです（終わるまで待つか、STOP! を押してください）</translation>
    </message>
    <message>
        <source>スタンバイ is disabled now</source>
        <translation>今はスタンバイできません</translation>
    </message>
    <message>
        <source>GO on cue %1 refused: %2</source>
        <translation>キュー %1 の GO は受け付けられません: %2</translation>
    </message>
    <message>
        <source>GO refused: %1</source>
        <translation>GO は受け付けられません: %1</translation>
    </message>
    <message>
        <source>no cue has the number &quot;%1&quot;</source>
        <translation>番号「%1」のキューはありません</translation>
    </message>
    <message>
        <source>the first cue stands by already</source>
        <translation>すでに最初のキューが待機中です</translation>
    </message>
    <message>
        <source>no such cue</source>
        <translation>そのキューはありません</translation>
    </message>
    <message>
        <source>スタート is disabled now</source>
        <translation>今はスタートできません</translation>
    </message>
</context>
<context>
    <name>sim::Log</name>
    <message>
        <source>address set: takes %1</source>
        <translation>アドレス設定: %1 を取ります</translation>
    </message>
    <message>
        <source>interface clear, broadcast</source>
        <translation>インターフェースクリア（一斉）</translation>
    </message>
    <message>
        <source>interface clear</source>
        <translation>インターフェースクリア</translation>
    </message>
    <message>
        <source>interface inquiry</source>
        <translation>インターフェース問い合わせ</translation>
    </message>
    <message>
        <source>cancel socket %1</source>
        <translation>ソケット %1 の取り消し</translation>
    </message>
    <message>
        <source>%1 input %2</source>
        <translation>%1 入力 %2</translation>
    </message>
    <message>
        <source>%1 setting %2</source>
        <translation>%1 設定 %2</translation>
    </message>
    <message>
        <source>pattern %1</source>
        <translation>パターン %1</translation>
    </message>
    <message>
        <source>end of wipe</source>
        <translation>ワイプの終わり</translation>
    </message>
    <message>
        <source>modifier reversed</source>
        <translation>反転</translation>
    </message>
    <message>
        <source>modifier normal</source>
        <translation>反転なし</translation>
    </message>
    <message>
        <source>centre (%1, %2)</source>
        <translation>中心 (%1, %2)</translation>
    </message>
    <message>
        <source>level %1</source>
        <translation>レベル %1</translation>
    </message>
    <message>
        <source>level %1 by the unit, duration %2 (%3 s)</source>
        <translation>ユニット自身でレベル %1 へ、時間 %2（%3 秒）</translation>
    </message>
    <message>
        <source>set-up 00: %1</source>
        <translation>設定 00: %1</translation>
    </message>
    <message>
        <source>set-up 40: %1</source>
        <translation>設定 40: %1</translation>
    </message>
    <message>
        <source>set-up 41: %1</source>
        <translation>設定 41: %1</translation>
    </message>
    <message>
        <source>for device %1: ignored</source>
        <translation>機器 %1 あて: 無視</translation>
    </message>
    <message>
        <source>syntax error sent</source>
        <translation>構文エラーを返しました</translation>
    </message>
    <message>
        <source> … (%1 bytes)</source>
        <translation> …（%1 バイト）</translation>
    </message>
    <message>
        <source>receive buffer full: %1 bytes lost</source>
        <translation>受信バッファーがいっぱい: %1 バイト失われました</translation>
    </message>
    <message>
        <source>%1: %2 bytes heard as noise, nothing answered</source>
        <translation>%1: %2 バイトを雑音として受け、応答しません</translation>
    </message>
    <message>
        <source>skipped %1 bytes without a header</source>
        <translation>ヘッダーの無い %1 バイトを読み飛ばしました</translation>
    </message>
    <message>
        <source>message length error sent</source>
        <translation>長さエラーを返しました</translation>
    </message>
    <message>
        <source> (cancelled)</source>
        <translation>（取り消し）</translation>
    </message>
    <message>
        <source> (cleared)</source>
        <translation>（クリア）</translation>
    </message>
    <message>
        <source>: buffer full</source>
        <translation>: バッファーがいっぱい</translation>
    </message>
    <message>
        <source>: cancelled</source>
        <translation>: 取り消しました</translation>
    </message>
    <message>
        <source>: no command there</source>
        <translation>: そこにコマンドはありません</translation>
    </message>
    <message>
        <source>: %1 commands cleared</source>
        <translation>: %1 個のコマンドをクリア</translation>
    </message>
    <message>
        <source>an odd rate</source>
        <translation>半端な速さ</translation>
    </message>
    <message>
        <source>line editing</source>
        <translation>行編集</translation>
    </message>
    <message>
        <source>echo</source>
        <translation>エコー</translation>
    </message>
    <message>
        <source>control characters</source>
        <translation>制御文字</translation>
    </message>
    <message>
        <source>input translation</source>
        <translation>入力の変換</translation>
    </message>
    <message>
        <source>output processing</source>
        <translation>出力の加工</translation>
    </message>
    <message>
        <source>line set to %1 %2</source>
        <translation>回線の設定 %1 %2</translation>
    </message>
    <message>
        <source>, not raw (%1)</source>
        <translation>、生でない（%1）</translation>
    </message>
    <message>
        <source>, not 9600 8N1 raw</source>
        <translation>、9600 8N1 の生ではありません</translation>
    </message>
</context>
<context>
    <name>sim::Patterns</name>
    <message>
        <source>wipe from the left</source>
        <translation>左からのワイプ</translation>
    </message>
    <message>
        <source>wipe from the top</source>
        <translation>上からのワイプ</translation>
    </message>
    <message>
        <source>diagonal from top left</source>
        <translation>左上からの斜め</translation>
    </message>
    <message>
        <source>diagonal from top right</source>
        <translation>右上からの斜め</translation>
    </message>
    <message>
        <source>box from top left</source>
        <translation>左上からの箱</translation>
    </message>
    <message>
        <source>box from top right</source>
        <translation>右上からの箱</translation>
    </message>
    <message>
        <source>box from bottom right</source>
        <translation>右下からの箱</translation>
    </message>
    <message>
        <source>box from bottom left</source>
        <translation>左下からの箱</translation>
    </message>
    <message>
        <source>vertical split</source>
        <translation>縦の割れ</translation>
    </message>
    <message>
        <source>horizontal split</source>
        <translation>横の割れ</translation>
    </message>
    <message>
        <source>cross</source>
        <translation>十字</translation>
    </message>
    <message>
        <source>diagonal cross</source>
        <translation>斜め十字</translation>
    </message>
    <message>
        <source>four corners</source>
        <translation>四隅</translation>
    </message>
    <message>
        <source>from the edges</source>
        <translation>端から</translation>
    </message>
    <message>
        <source>rectangle</source>
        <translation>長方形</translation>
    </message>
    <message>
        <source>horizontal stripes</source>
        <translation>横じま</translation>
    </message>
    <message>
        <source>diagonal stripes</source>
        <translation>斜めじま</translation>
    </message>
    <message>
        <source>star</source>
        <translation>星</translation>
    </message>
    <message>
        <source>heart</source>
        <translation>ハート</translation>
    </message>
    <message>
        <source>diamond</source>
        <translation>ダイヤ</translation>
    </message>
    <message>
        <source>circle</source>
        <translation>円</translation>
    </message>
    <message>
        <source>clock</source>
        <translation>時計</translation>
    </message>
    <message>
        <source>double clock</source>
        <translation>二重の時計</translation>
    </message>
    <message>
        <source>windmill</source>
        <translation>風車</translation>
    </message>
    <message>
        <source>octagon</source>
        <translation>八角形</translation>
    </message>
    <message>
        <source>turned square</source>
        <translation>傾いた正方形</translation>
    </message>
    <message>
        <source>triangle</source>
        <translation>三角形</translation>
    </message>
    <message>
        <source>grid of small squares</source>
        <translation>正方形の格子</translation>
    </message>
    <message>
        <source>vertical stripes</source>
        <translation>縦じま</translation>
    </message>
</context>
<context>
    <name>sim::Preview</name>
    <message>
        <source>instant</source>
        <translation>即時</translation>
    </message>
    <message>
        <source>wire (9600 baud)</source>
        <translation>回線の速さ（9600 ボー）</translation>
    </message>
    <message>
        <source>unit (9600 baud, one command a video field)</source>
        <translation>実機の速さ（9600 ボー、1 フィールドに 1 コマンド）</translation>
    </message>
    <message>
        <source>XV-D1000 (virtual unit)</source>
        <translation>XV-D1000（仮想ユニット）</translation>
    </message>
    <message>
        <source>kinewipe-unit: virtual XV-D1000</source>
        <translation>kinewipe-unit: 仮想 XV-D1000</translation>
    </message>
    <message>
        <source>(line cut)</source>
        <translation>（回線が切れています）</translation>
    </message>
    <message>
        <source>Device: %1
Timing: %2</source>
        <translation>デバイス: %1
タイミング: %2</translation>
    </message>
    <message>
        <source>The shapes are approximations of the unit&apos;s patterns; only the rectangle, star, heart, diamond, circle, turned square, grid and vertical stripes follow the panel&apos;s pictures. The unit&apos;s command buffer is modelled with two sockets, as VISCA gives it; how deep the real one is behind them is not documented: commands that arrive while both are busy wait their turn here (kinewipe-unit --strict-buffer refuses them with 90 60 03 FF instead).</source>
        <translation>形はユニットのパターンの近似です。パネルの絵の通りなのは、長方形、星、ハート、ダイヤ、円、傾いた正方形、格子、縦じまだけです。ユニットのコマンドバッファーは VISCA の通り二つのソケットで表しています。実機のバッファーがその後ろにどれだけあるかは公開されていないため、両方がふさがっている間に届いたコマンドは、ここでは順番を待ちます（kinewipe-unit --strict-buffer では 90 60 03 FF で断ります）。</translation>
    </message>
    <message>
        <source>REHEARSAL — XV-D1000 (rehearsal unit: the panel drives it, off air)</source>
        <translation>リハーサル中 — XV-D1000（リハーサル用ユニット: パネルが操作中、本番外）</translation>
    </message>
    <message>
        <source>XV-D1000 (rehearsal unit, idle: the panel drives the unit on air)</source>
        <translation>XV-D1000（リハーサル用ユニット、待機中: パネルは本番の機器を操作中）</translation>
    </message>
</context>
<context>
    <name>sim::UnitState</name>
    <message>
        <source>LINE A: input %1, setting %2</source>
        <translation>LINE A: 入力 %1、設定 %2</translation>
    </message>
    <message>
        <source>LINE B: input %1, setting %2</source>
        <translation>LINE B: 入力 %1、設定 %2</translation>
    </message>
    <message>
        <source>Pattern: %1 %2 (%3 %4)</source>
        <translation>パターン: %1 %2（%3 %4）</translation>
    </message>
    <message>
        <source>Pattern: none (end of wipe: level mixes)</source>
        <translation>パターン: なし（ワイプの終わり: レベルで混ぜます）</translation>
    </message>
    <message>
        <source>Modifier: %1</source>
        <translation>反転: %1</translation>
    </message>
    <message>
        <source>reversed</source>
        <translation>あり</translation>
    </message>
    <message>
        <source>normal</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Level: %1</source>
        <translation>レベル: %1</translation>
    </message>
    <message>
        <source>Centre: (%1, %2)</source>
        <translation>中心: (%1, %2)</translation>
    </message>
    <message>
        <source>Transition: %1 → %2 over %3 s (duration byte %4)</source>
        <translation>トランジション: %1 → %2、%3 秒（時間の値 %4）</translation>
    </message>
    <message>
        <source>Transition: none</source>
        <translation>トランジション: なし</translation>
    </message>
    <message>
        <source>Picture in picture: %1</source>
        <translation>ピクチャー・イン・ピクチャー: %1</translation>
    </message>
    <message>
        <source>on</source>
        <translation>オン</translation>
    </message>
    <message>
        <source>off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>Set-up: 00 [%1]  40 [%2]  41 [%3]</source>
        <translation>設定: 00 [%1]  40 [%2]  41 [%3]</translation>
    </message>
</context>
<context>
    <name>ui::CueWindow</name>
    <message>
        <source>Kinewipe shows (*.json);;All files (*)</source>
        <translation>Kinewipe のショー (*.json);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>change cue %1</source>
        <translation>キュー %1 の変更</translation>
    </message>
    <message>
        <source>add cue %1</source>
        <translation>キュー %1 の追加</translation>
    </message>
    <message>
        <source>delete cue %1</source>
        <translation>キュー %1 の削除</translation>
    </message>
    <message>
        <source>move a cue</source>
        <translation>キューの移動</translation>
    </message>
    <message>
        <source> s</source>
        <translation> 秒</translation>
    </message>
    <message>
        <source>GO</source>
        <translation>GO</translation>
    </message>
    <message>
        <source>STOP!</source>
        <translation>STOP!</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>GO: the standing-by cue (Space in the list, G in the panel)</source>
        <translation>GO: 待機中のキュー（リストでスペース、パネルで G）</translation>
    </message>
    <message>
        <source>STOP! (Esc)</source>
        <translation>STOP!（Esc）</translation>
    </message>
    <message>
        <source>The cue before the standing-by one stands by (Backspace)</source>
        <translation>待機中のひとつ前のキューを待機にします（Backspace）</translation>
    </message>
    <message>
        <source>cue %1: expected %2 s, measured %3 s</source>
        <translation>キュー %1: 予定 %2 秒、実測 %3 秒</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>開く(&amp;O)…</translation>
    </message>
    <message>
        <source>Open &amp;recent</source>
        <translation>最近使ったファイル(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Save &amp;as…</source>
        <translation>名前を付けて保存(&amp;A)…</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>元に戻す(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>やり直す(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Add a cue from the panel</source>
        <translation>パネルからキューを追加(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Delete the cue</source>
        <translation>キューを削除(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Cue</source>
        <translation>キュー(&amp;C)</translation>
    </message>
    <message>
        <source>GO on the selected cue</source>
        <translation>選んだキューを GO</translation>
    </message>
    <message>
        <source>Stand by the selected cue</source>
        <translation>選んだキューを待機に</translation>
    </message>
    <message>
        <source>⚠ cue %1: %2</source>
        <translation>⚠ キュー %1: %2</translation>
    </message>
    <message>
        <source>Mend: %1</source>
        <translation>直す: %1</translation>
    </message>
    <message>
        <source>Standing by: cue %1 %2 (%3 s)</source>
        <translation>待機中: キュー %1 %2（%3 秒）</translation>
    </message>
    <message>
        <source>Standing by: nothing, the show is at its end</source>
        <translation>待機中: なし（ショーは最後まで進みました）</translation>
    </message>
    <message>
        <source>No cue yet: add one from the panel</source>
        <translation>キューはまだありません: パネルから追加してください</translation>
    </message>
    <message numerus="yes">
        <source>%1 · %n cue(s), the show %2 s</source>
        <translation>
            <numerusform>%1 · キュー %n 個、ショー全体 %2 秒</numerusform>
        </translation>
    </message>
    <message>
        <source>untitled</source>
        <translation>無題</translation>
    </message>
    <message>
        <source>Kinewipe: cue list · %1%2</source>
        <translation>Kinewipe: キューリスト · %1%2</translation>
    </message>
    <message>
        <source>a cue is running: open the show once it is over</source>
        <translation>キューの実行中です: 終わってからショーを開いてください</translation>
    </message>
    <message>
        <source>Kinewipe: the show cannot be opened</source>
        <translation>Kinewipe: ショーを開けません</translation>
    </message>
    <message>
        <source>opened %1</source>
        <translation>%1 を開きました</translation>
    </message>
    <message>
        <source>not saved</source>
        <translation>保存していません</translation>
    </message>
    <message>
        <source>saved %1 (the one before it kept as %2)</source>
        <translation>%1 を保存しました（前のものは %2 として残してあります）</translation>
    </message>
    <message>
        <source>Open a show</source>
        <translation>ショーを開く</translation>
    </message>
    <message>
        <source>Save the show as</source>
        <translation>ショーに名前を付けて保存</translation>
    </message>
    <message>
        <source>(none yet)</source>
        <translation>（まだありません）</translation>
    </message>
    <message>
        <source>Kinewipe: unsaved cues</source>
        <translation>Kinewipe: 未保存のキュー</translation>
    </message>
    <message>
        <source>The cue list has changes that are not saved. Save them first?</source>
        <translation>キューリストに保存していない変更があります。先に保存しますか?</translation>
    </message>
</context>
<context>
    <name>ui::Form1</name>
    <message>
        <source>XV-D1000 のモーションワイプの操作パネルです。</source>
        <translation>XV-D1000 のモーションワイプの操作パネルです。</translation>
    </message>
    <message>
        <source>ワイプの動き</source>
        <translation>ワイプの動き</translation>
    </message>
    <message>
        <source>ワイプの動きを選び、その欄のスクロールバーで設定します。Page Down / Page Up で次 / 前の動きを選べます。</source>
        <translation>ワイプの動きを選び、その欄のスクロールバーで設定します。Page Down / Page Up で次 / 前の動きを選べます。</translation>
    </message>
    <message>
        <source>入力の選択</source>
        <translation>入力の選択</translation>
    </message>
    <message>
        <source>ユニットの三つの入力から、LINE A と LINE B に送る映像を選びます。キー 1 2 3 で LINE A、Shift+1 2 3 で LINE B。</source>
        <translation>ユニットの三つの入力から、LINE A と LINE B に送る映像を選びます。キー 1 2 3 で LINE A、Shift+1 2 3 で LINE B。</translation>
    </message>
    <message>
        <source>スタンバイとスタート</source>
        <translation>スタンバイとスタート</translation>
    </message>
    <message>
        <source>ワイプの準備、開始、停止をします。</source>
        <translation>ワイプの準備、開始、停止をします。</translation>
    </message>
    <message>
        <source>説明書のウィンドウを開きます（F1 キーでも開きます）。</source>
        <translation>説明書のウィンドウを開きます（F1 キーでも開きます）。</translation>
    </message>
    <message>
        <source>ユニットを初期化し、LINE A を出力します。ワイプの前に押します。</source>
        <translation>ユニットを初期化し、LINE A を出力します。ワイプの前に押します。</translation>
    </message>
    <message>
        <source>選んだ動きで、LINE A から LINE B へワイプします。</source>
        <translation>選んだ動きで、LINE A から LINE B へワイプします。</translation>
    </message>
    <message>
        <source>動いているワイプをすぐに終わらせます。終わりのコマンドは送られます（Esc キー）。</source>
        <translation>動いているワイプをすぐに終わらせます。終わりのコマンドは送られます（Esc キー）。</translation>
    </message>
    <message>
        <source>LINE A 入力 1</source>
        <translation>LINE A 入力 1</translation>
    </message>
    <message>
        <source>LINE A に入力 1 の映像を送ります（キー 1）。</source>
        <translation>LINE A に入力 1 の映像を送ります（キー 1）。</translation>
    </message>
    <message>
        <source>LINE A 入力 2</source>
        <translation>LINE A 入力 2</translation>
    </message>
    <message>
        <source>LINE A に入力 2 の映像を送ります（キー 2）。</source>
        <translation>LINE A に入力 2 の映像を送ります（キー 2）。</translation>
    </message>
    <message>
        <source>LINE A 入力 3</source>
        <translation>LINE A 入力 3</translation>
    </message>
    <message>
        <source>LINE A に入力 3 の映像を送ります（キー 3）。</source>
        <translation>LINE A に入力 3 の映像を送ります（キー 3）。</translation>
    </message>
    <message>
        <source>LINE B 入力 1</source>
        <translation>LINE B 入力 1</translation>
    </message>
    <message>
        <source>LINE B に入力 1 の映像を送ります（Shift+1）。</source>
        <translation>LINE B に入力 1 の映像を送ります（Shift+1）。</translation>
    </message>
    <message>
        <source>LINE B 入力 2</source>
        <translation>LINE B 入力 2</translation>
    </message>
    <message>
        <source>LINE B に入力 2 の映像を送ります（Shift+2）。</source>
        <translation>LINE B に入力 2 の映像を送ります（Shift+2）。</translation>
    </message>
    <message>
        <source>LINE B 入力 3</source>
        <translation>LINE B 入力 3</translation>
    </message>
    <message>
        <source>LINE B に入力 3 の映像を送ります（Shift+3）。</source>
        <translation>LINE B に入力 3 の映像を送ります（Shift+3）。</translation>
    </message>
    <message>
        <source>LINE A から LINE B へ</source>
        <translation>LINE A から LINE B へ</translation>
    </message>
    <message>
        <source>ワイプはいつも LINE A から LINE B へ進みます。</source>
        <translation>ワイプはいつも LINE A から LINE B へ進みます。</translation>
    </message>
    <message>
        <source>Kinewipe</source>
        <translation>Kinewipe</translation>
    </message>
    <message>
        <source>タイトルのロゴです。</source>
        <translation>タイトルのロゴです。</translation>
    </message>
    <message>
        <source>MOTION WIPE</source>
        <translation>MOTION WIPE</translation>
    </message>
    <message>
        <source>ワードマークです。</source>
        <translation>ワードマークです。</translation>
    </message>
    <message>
        <source>バージョンです。</source>
        <translation>バージョンです。</translation>
    </message>
    <message>
        <source>作者の表示です。</source>
        <translation>作者の表示です。</translation>
    </message>
    <message>
        <source>ピクチャー・イン・ピクチャーです。</source>
        <translation>ピクチャー・イン・ピクチャーです。</translation>
    </message>
    <message>
        <source>回転のパターンの値です。</source>
        <translation>回転のパターンの値です。</translation>
    </message>
    <message>
        <source>説明</source>
        <translation>説明</translation>
    </message>
    <message>
        <source>１</source>
        <translation>１</translation>
    </message>
    <message>
        <source>(C) Kinewipe developers</source>
        <translation>(C) Kinewipe developers</translation>
    </message>
    <message>
        <source>スタンバイ</source>
        <translation>スタンバイ</translation>
    </message>
    <message>
        <source>スタート</source>
        <translation>スタート</translation>
    </message>
    <message>
        <source>LINE Ａ</source>
        <translation>LINE Ａ</translation>
    </message>
    <message>
        <source>LINE Ｂ</source>
        <translation>LINE Ｂ</translation>
    </message>
    <message>
        <source>ｻｲｽﾞ</source>
        <translation>ｻｲｽﾞ</translation>
    </message>
    <message>
        <source>小</source>
        <translation>小</translation>
    </message>
    <message>
        <source>大</source>
        <translation>大</translation>
    </message>
    <message>
        <source>ﾊﾟﾀｰﾝ</source>
        <translation>ﾊﾟﾀｰﾝ</translation>
    </message>
    <message>
        <source>回  転</source>
        <translation>回  転</translation>
    </message>
    <message>
        <source>遅</source>
        <translation>遅</translation>
    </message>
    <message>
        <source>速</source>
        <translation>速</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>ｼｽﾃﾑ</source>
        <translation>ｼｽﾃﾑ</translation>
    </message>
    <message>
        <source>ﾗﾝﾀﾞﾑ</source>
        <translation>ﾗﾝﾀﾞﾑ</translation>
    </message>
    <message>
        <source>ｽﾍﾟｼｬﾙ</source>
        <translation>ｽﾍﾟｼｬﾙ</translation>
    </message>
    <message>
        <source>言語 / Language</source>
        <translation>言語 / Language</translation>
    </message>
    <message>
        <source>リハーサル中</source>
        <translation>リハーサル中</translation>
    </message>
    <message>
        <source>リハーサル: 仮想ユニットへ送信中。本番の機器には何も送りません (R で切替)</source>
        <translation>リハーサル: 仮想ユニットへ送信中。本番の機器には何も送りません (R で切替)</translation>
    </message>
    <message>
        <source>スタンバイ: LINE A に戻します</source>
        <translation>スタンバイ: LINE A に戻します</translation>
    </message>
    <message>
        <source>%1 いまは %2。クリックするか F6 で選ぶと、矢印キーで動かせます。</source>
        <translation>%1 いまは %2。クリックするか F6 で選ぶと、矢印キーで動かせます。</translation>
    </message>
    <message>
        <source>ポートが開いていないので押せません。お知らせの窓の通りに直して、スタンバイを押して下さい。</source>
        <translation>ポートが開いていないので押せません。お知らせの窓の通りに直して、スタンバイを押して下さい。</translation>
    </message>
</context>
<context>
    <name>ui::Form2</name>
    <message>
        <source>Kinewipe の説明書です。下のボタンで章を選びます。</source>
        <translation>Kinewipe の説明書です。下のボタンで章を選びます。</translation>
    </message>
    <message>
        <source>前書きを表示します。</source>
        <translation>前書きを表示します。</translation>
    </message>
    <message>
        <source>ユニットのつなぎ方を表示します。</source>
        <translation>ユニットのつなぎ方を表示します。</translation>
    </message>
    <message>
        <source>パネルの操作を表示します。</source>
        <translation>パネルの操作を表示します。</translation>
    </message>
    <message>
        <source>後書きを表示します。</source>
        <translation>後書きを表示します。</translation>
    </message>
    <message>
        <source>説明書の本文</source>
        <translation>説明書の本文</translation>
    </message>
    <message>
        <source>選んだ章の本文です。</source>
        <translation>選んだ章の本文です。</translation>
    </message>
    <message>
        <source>表示している章の題です。</source>
        <translation>表示している章の題です。</translation>
    </message>
    <message>
        <source>Kinewipe 説明書</source>
        <translation>Kinewipe 説明書</translation>
    </message>
    <message>
        <source>後書き</source>
        <translation>後書き</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>接続</source>
        <translation>接続</translation>
    </message>
    <message>
        <source>前書き</source>
        <translation>前書き</translation>
    </message>
</context>
<context>
    <name>ui::Manual</name>
    <message>
        <source>はじめまして。このプログラムを作った、ビデオ編集が趣味の者です。</source>
        <translation>はじめまして。このプログラムを作った、ビデオ編集が趣味の者です。</translation>
    </message>
    <message>
        <source>まず、このプログラムの開発の動機についてここで説明したいと思います。</source>
        <translation>まず、このプログラムの開発の動機についてここで説明したいと思います。</translation>
    </message>
    <message>
        <source>●私がビデオ編集の時に愛用しているＤ１０００ですが、最近のエフェクターと比較すると２７種類のワイプはちょっと少ないなと感じていました。</source>
        <translation>●私がビデオ編集の時に愛用しているＤ１０００ですが、最近のエフェクターと比較すると２７種類のワイプはちょっと少ないなと感じていました。</translation>
    </message>
    <message>
        <source>実は他社のエフェクターも購入したのですが、Ｄ１０００のほうが映像が安定していて、斜めのワイプやハート、ダイヤ、星形のワイプなど、他社の機種では出せないパターンがたくさんあります。（他社の機種には、斜めのワイプすらありません）</source>
        <translation>実は他社のエフェクターも購入したのですが、Ｄ１０００のほうが映像が安定していて、斜めのワイプやハート、ダイヤ、星形のワイプなど、他社の機種では出せないパターンがたくさんあります。（他社の機種には、斜めのワイプすらありません）</translation>
    </message>
    <message>
        <source>一方、他社の機種はズームワイプと動くワイプを組み合わせられるのが強みで、Ｄ１０００のワイプも動かせたらいいのに、とずっと思っていました。</source>
        <translation>一方、他社の機種はズームワイプと動くワイプを組み合わせられるのが強みで、Ｄ１０００のワイプも動かせたらいいのに、とずっと思っていました。</translation>
    </message>
    <message>
        <source>●そこで、ＶＩＳＣＡを利用して、強制的にワイプをコントロールできないだろうかと実験を開始しました。</source>
        <translation>●そこで、ＶＩＳＣＡを利用して、強制的にワイプをコントロールできないだろうかと実験を開始しました。</translation>
    </message>
    <message>
        <source>以前にも、Windows 以外のパソコンで自作したプログラムからＤ１０００を操作したことがありました。</source>
        <translation>以前にも、Windows 以外のパソコンで自作したプログラムからＤ１０００を操作したことがありました。</translation>
    </message>
    <message>
        <source>最初は映像がひどくカクカクしてしまいましたが、調整を何度も重ねた結果、実用になるところまでこぎつけました。</source>
        <translation>最初は映像がひどくカクカクしてしまいましたが、調整を何度も重ねた結果、実用になるところまでこぎつけました。</translation>
    </message>
    <message>
        <source>完成したプログラムは、フリーソフトウェアとして公開することにしました。</source>
        <translation>完成したプログラムは、フリーソフトウェアとして公開することにしました。</translation>
    </message>
    <message>
        <source>パソコンをお使いのＤ１０００ユーザーの方に喜んでいただければ幸いです。</source>
        <translation>パソコンをお使いのＤ１０００ユーザーの方に喜んでいただければ幸いです。</translation>
    </message>
    <message>
        <source>&#x3000;■■&#x3000;このプログラムの特長&#x3000;■■</source>
        <translation>&#x3000;■■&#x3000;このプログラムの特長&#x3000;■■</translation>
    </message>
    <message>
        <source>★Ｄ１０００のワイプのレパートリーが倍以上になります！</source>
        <translation>★Ｄ１０００のワイプのレパートリーが倍以上になります！</translation>
    </message>
    <message>
        <source>本体の持つ隠れたワイプパターン２つと、ソフトウェア操作による奇抜なワイプができます。</source>
        <translation>本体の持つ隠れたワイプパターン２つと、ソフトウェア操作による奇抜なワイプができます。</translation>
    </message>
    <message>
        <source>★このプログラムは無料です！（ただし、接続ケーブルは高価です…）</source>
        <translation>★このプログラムは無料です！（ただし、接続ケーブルは高価です…）</translation>
    </message>
    <message>
        <source>●このプログラムは、Windows 95 DOS/V Pentium 90Mz と Windows 3.1 DOS/V I486 66Mzで動作を確認しています。</source>
        <translation>●このプログラムは、Windows 95 DOS/V Pentium 90Mz と Windows 3.1 DOS/V I486 66Mzで動作を確認しています。</translation>
    </message>
    <message>
        <source>接続ケーブルは、「メーカー純正 VISCAケーブル」を使用しました。</source>
        <translation>接続ケーブルは、「メーカー純正 VISCAケーブル」を使用しました。</translation>
    </message>
    <message>
        <source>では、接続についての説明に移ります。</source>
        <translation>では、接続についての説明に移ります。</translation>
    </message>
    <message>
        <source>下にある「接続」のボタンを押して下さい。</source>
        <translation>下にある「接続」のボタンを押して下さい。</translation>
    </message>
    <message>
        <source>●通信ケーブルを用意します。</source>
        <translation>●通信ケーブルを用意します。</translation>
    </message>
    <message>
        <source>（機種ごとに異なるので、本体のメーカーにお問い合わせ下さい）</source>
        <translation>（機種ごとに異なるので、本体のメーカーにお問い合わせ下さい）</translation>
    </message>
    <message>
        <source>●パソコン側はＲＳ－２３２Ｃ（ＣＯＭ１←モデムなどを接続する所）にケーブルを接続します。</source>
        <translation>●パソコン側はＲＳ－２３２Ｃ（ＣＯＭ１←モデムなどを接続する所）にケーブルを接続します。

●Linux では、ポートをパネルで選べます。パネルのボタンの無い所を右クリックするか、Shift+F10 かメニューキーを押して、メニューからポートを選びます（USB シリアルアダプターは /dev/serial/by-id/ の下にあります）。選んだポートは、開けたときに覚えておき、次からも使います。一度だけ別のポートを使うときは、 kinewipe --port /dev/ttyUSB0 のように起動します。シリアルサーバーの先のユニットは tcp://ホスト:ポート か rfc2217://ホスト:ポート で指定します。

●Linux のシリアルポートは dialout グループのものです。ポートを開けないときは、一度だけ sudo usermod -aG dialout $USER を実行して、ログインし直して下さい。</translation>
    </message>
    <message>
        <source>●Ｄ１０００側は、裏の「EDIT I/F (VISCA)」の「INPUT」へ接続します。</source>
        <translation>●Ｄ１０００側は、裏の「EDIT I/F (VISCA)」の「INPUT」へ接続します。</translation>
    </message>
    <message>
        <source>●これで接続は完了です。LINE A と LINE B の映像を用意しておきましょう。</source>
        <translation>●これで接続は完了です。LINE A と LINE B の映像を用意しておきましょう。</translation>
    </message>
    <message>
        <source>それでは、操作の説明に移ります。</source>
        <translation>それでは、操作の説明に移ります。</translation>
    </message>
    <message>
        <source>下の「操作」ボタンを押して下さい。</source>
        <translation>下の「操作」ボタンを押して下さい。</translation>
    </message>
    <message>
        <source>●操作はとてもシンプルなのでご安心下さい。（プログラムもシンプルなもので…）</source>
        <translation>●操作はとてもシンプルなのでご安心下さい。（プログラムもシンプルなもので…）</translation>
    </message>
    <message>
        <source>まず、ワイプを滑らかにするために、他のプログラムは終了させましょう。</source>
        <translation>まず、ワイプを滑らかにするために、他のプログラムは終了させましょう。</translation>
    </message>
    <message>
        <source>●このプログラムのワイプは、必ず LINE A から LINE B に行なわれます。</source>
        <translation>●このプログラムのワイプは、必ず LINE A から LINE B に行なわれます。</translation>
    </message>
    <message>
        <source>ワイプを始める前に、右下の「スタンバイ」を押しましょう。Ｄ１０００が初期化され、LINE Aに自動的に切り替わります。</source>
        <translation>ワイプを始める前に、右下の「スタンバイ」を押しましょう。Ｄ１０００が初期化され、LINE Aに自動的に切り替わります。</translation>
    </message>
    <message>
        <source>●左の枠から、ワイプの種類を選びボタンを押しましょう。（設定項目がある所はお好みで）</source>
        <translation>●左の枠から、ワイプの種類を選びボタンを押しましょう。（設定項目がある所はお好みで）</translation>
    </message>
    <message>
        <source>●左下の「スタート」ボタンを押すと、ワイプが開始されます。</source>
        <translation>●左下の「スタート」ボタンを押すと、ワイプが開始されます。</translation>
    </message>
    <message>
        <source>●ワイプが完了したら、次のワイプに備えて、「スタンバイ」ボタンを押しましょう。LINE Aに戻ります。</source>
        <translation>●ワイプが完了したら、次のワイプに備えて、「スタンバイ」ボタンを押しましょう。LINE Aに戻ります。</translation>
    </message>
    <message>
        <source>●もし、「スタート」ボタンを押しても何も反応が無く、さらにプログラムからの反応も無くなった場合、「ＳＴＯＰ」を押して下さい。</source>
        <translation>●もし、「スタート」ボタンを押しても何も反応が無く、さらにプログラムからの反応も無くなった場合、「ＳＴＯＰ」を押して下さい。</translation>
    </message>
    <message>
        <source>この場合、Windowsの通信設定が誤っているか、ケーブルの接続が誤っている可能性があります。（プログラムが誤っているかも知れないですが…）</source>
        <translation>この場合、Windowsの通信設定が誤っているか、ケーブルの接続が誤っている可能性があります。（プログラムが誤っているかも知れないですが…）</translation>
    </message>
    <message>
        <source>マニュアルを確認するか、パソコンに詳しい人に助けを求めましょう。</source>
        <translation>マニュアルを確認するか、パソコンに詳しい人に助けを求めましょう。

●キー操作: Enter か Space で、枠が点滅しているボタンを押します（ワイプ中は「STOP!」）。Tab で「スタンバイ」と「スタート」の間を移ります。
Esc: STOP!
1, 2, 3: LINE A に入力 1, 2, 3
Shift+1, 2, 3: LINE B に入力 1, 2, 3
Page Down / Page Up: 次 / 前の動き
F6 / Shift+F6: 次 / 前のスクロールバーを選びます（枠が付きます）
矢印キー: 選んだスクロールバー（またはクリックしたもの）を一段動かします（← と ↓ で左へ）
Shift+F10 かメニューキー: パネルのメニュー（ポート、言語）
F1: この説明書（Esc か Ctrl+W で閉じます）</translation>
    </message>
    <message>
        <source>●いかがだったでしょうか。</source>
        <translation>●いかがだったでしょうか。</translation>
    </message>
    <message>
        <source>プログラムが正常に動けば、ビデオ編集に役立つと思います。</source>
        <translation>プログラムが正常に動けば、ビデオ編集に役立つと思います。</translation>
    </message>
    <message>
        <source>●出来たてなので、しばらくバグ退治があると思います。バージョンに気を付けましょう。LINE A から LINE B にしかワイプしないのは、操作上の混乱を減らすための仕様です。</source>
        <translation>●出来たてなので、しばらくバグ退治があると思います。バージョンに気を付けましょう。LINE A から LINE B にしかワイプしないのは、操作上の混乱を減らすための仕様です。</translation>
    </message>
    <message>
        <source>映像のアクセントとして使う分には問題ないと思います。（ワイプの使い過ぎも考えものですから）</source>
        <translation>映像のアクセントとして使う分には問題ないと思います。（ワイプの使い過ぎも考えものですから）</translation>
    </message>
    <message>
        <source>●ご感想やご意見、不具合のご報告などをお待ちしています。</source>
        <translation>●ご感想やご意見、不具合のご報告などをお待ちしています。</translation>
    </message>
    <message>
        <source>●最新版は、インターネットで公開しています。</source>
        <translation>●最新版は、インターネットで公開しています。</translation>
    </message>
    <message>
        <source>配布元のホームページから、いつでも無料でダウンロードできます。</source>
        <translation>配布元のホームページから、いつでも無料でダウンロードできます。</translation>
    </message>
    <message>
        <source>新しいバージョンが出ていないか、ときどき確かめてみて下さい。</source>
        <translation>新しいバージョンが出ていないか、ときどき確かめてみて下さい。</translation>
    </message>
    <message>
        <source>●このプログラムはフリーソフトウェアで、無保証です。使用によって生じたいかなる損害についても、作者は責任を負いかねますのでご了承下さい。</source>
        <translation>●このプログラムはフリーソフトウェアで、無保証です。使用によって生じたいかなる損害についても、作者は責任を負いかねますのでご了承下さい。</translation>
    </message>
    <message>
        <source>●今後は、ワイプとエフェクトを組み合わせた、さらに多くのワイプを持つバージョンを予定しています。</source>
        <translation>●今後は、ワイプとエフェクトを組み合わせた、さらに多くのワイプを持つバージョンを予定しています。</translation>
    </message>
    <message>
        <source>こちらは、製品として販売する予定です。</source>
        <translation>こちらは、製品として販売する予定です。</translation>
    </message>
    <message>
        <source>もっと変化に富んだワイプを使いたい方は、どうぞお楽しみに。</source>
        <translation>もっと変化に富んだワイプを使いたい方は、どうぞお楽しみに。</translation>
    </message>
    <message>
        <source>■ 作者への連絡 ■</source>
        <translation>■ 作者への連絡 ■</translation>
    </message>
    <message>
        <source>配布元のホームページにある連絡先までお寄せ下さい。</source>
        <translation>配布元のホームページにある連絡先までお寄せ下さい。</translation>
    </message>
    <message>
        <source>不具合のご報告には、お使いのパソコンと Windows の種類、選んだワイプを書き添えていただけると助かります。</source>
        <translation>不具合のご報告には、お使いのパソコンと Windows の種類、選んだワイプを書き添えていただけると助かります。</translation>
    </message>
    <message>
        <source>どうぞよろしくお願いいたします。</source>
        <translation>どうぞよろしくお願いいたします。</translation>
    </message>
    <message>
        <source>前書きです</source>
        <translation>前書きです</translation>
    </message>
    <message>
        <source>接続方法です</source>
        <translation>接続方法です</translation>
    </message>
    <message>
        <source>操作説明です</source>
        <translation>操作説明です</translation>
    </message>
    <message>
        <source>後書きです</source>
        <translation>後書きです</translation>
    </message>
</context>
<context>
    <name>ui::Motions</name>
    <message>
        <source>Page Down / Page Up で次 / 前の動きを選べます。</source>
        <translation>Page Down / Page Up で次 / 前の動きを選べます。</translation>
    </message>
    <message>
        <source>動き %1 の絵です。クリックするとこの動きを選びます。</source>
        <translation>動き %1 の絵です。クリックするとこの動きを選びます。</translation>
    </message>
</context>
<context>
    <name>ui::PanelMenu</name>
    <message>
        <source>Cue list…</source>
        <translation>キューリスト…</translation>
    </message>
    <message>
        <source>About Kinewipe…</source>
        <translation>Kinewipe について…</translation>
    </message>
    <message>
        <source>Serial port</source>
        <translation>シリアルポート</translation>
    </message>
    <message>
        <source>Other…</source>
        <translation>その他…</translation>
    </message>
    <message>
        <source>Kinewipe: serial port</source>
        <translation>Kinewipe: シリアルポート</translation>
    </message>
    <message>
        <source>The serial device the unit is on, for example /dev/ttyUSB0:</source>
        <translation>ユニットをつないだシリアルデバイス（例: /dev/ttyUSB0）:</translation>
    </message>
    <message>
        <source>About Kinewipe</source>
        <translation>Kinewipe について</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>Qt について</translation>
    </message>
    <message>
        <source>Rehearsal on the virtual unit (R)</source>
        <translation>仮想ユニットでリハーサル (R)</translation>
    </message>
    <message>
        <source>Motion wipes for the XV-D1000 digital video effects unit over its VISCA serial input.</source>
        <translation>デジタルビデオエフェクター XV-D1000 の VISCA シリアル入力で、ワイプに動きを付けます。</translation>
    </message>
    <message>
        <source>Kinewipe is free software: you can redistribute it and/or modify it under the terms of the GNU General Public License as published by the Free Software Foundation, either version 3 of the License, or (at your option) any later version (GPL-3.0-or-later). It comes with ABSOLUTELY NO WARRANTY.</source>
        <translation>Kinewipe はフリーソフトウェアです。フリーソフトウェア財団が公表した GNU 一般公衆利用許諾書のバージョン 3、または（お好みで）それ以降のバージョンの条件の下で、再配布や改変ができます（GPL-3.0-or-later）。まったくの無保証です。</translation>
    </message>
    <message>
        <source>Built with Qt %1, running on Qt %2.</source>
        <translation>Qt %1 でビルドし、Qt %2 で動いています。</translation>
    </message>
    <message>
        <source>The virtual unit&apos;s picture</source>
        <translation>仮想ユニットの画面</translation>
    </message>
    <message>
        <source>Built-in virtual unit  —  %1</source>
        <translation>内蔵の仮想ユニット  —  %1</translation>
    </message>
    <message>
        <source>Use this port</source>
        <translation>このポートを使う</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>ui::PortNotice</name>
    <message>
        <source>Kinewipe: the serial port was lost</source>
        <translation>Kinewipe: シリアルポートとの接続が切れました</translation>
    </message>
    <message>
        <source>Kinewipe: cannot open the serial port</source>
        <translation>Kinewipe: シリアルポートを開けません</translation>
    </message>
    <message>
        <source>There is no such device: the adapter is not plugged in, or the unit is on another port.</source>
        <translation>そのデバイスはありません。アダプターがつながっていないか、ユニットが別のポートにつながっています。</translation>
    </message>
    <message>
        <source>Plug in the adapter and press スタンバイ, or choose the port the unit is on.</source>
        <translation>アダプターをつないで「スタンバイ」を押すか、ユニットのつながっているポートを選んで下さい。</translation>
    </message>
    <message>
        <source>It is a folder, not a serial device.</source>
        <translation>フォルダーです。シリアルデバイスではありません。</translation>
    </message>
    <message>
        <source>It is a regular file, not a serial device.</source>
        <translation>普通のファイルです。シリアルデバイスではありません。</translation>
    </message>
    <message>
        <source>Choose the serial port the unit is on.</source>
        <translation>ユニットのつながっているシリアルポートを選んで下さい。</translation>
    </message>
    <message>
        <source>Permission denied: this user may not open the device.</source>
        <translation>許可がありません。このユーザーはこのデバイスを開けません。</translation>
    </message>
    <message>
        <source>The device is busy: another program holds it.</source>
        <translation>デバイスは使用中です。別のプログラムが使っています。</translation>
    </message>
    <message>
        <source>Close that program, then press スタンバイ.</source>
        <translation>そのプログラムを終了してから「スタンバイ」を押して下さい。</translation>
    </message>
    <message>
        <source>Plug the adapter back in, press STOP! to end the waiting run, then スタンバイ; or choose another port.</source>
        <translation>アダプターをつなぎ直し、「STOP!」で待っているワイプを終わらせてから「スタンバイ」を押すか、別のポートを選んで下さい。</translation>
    </message>
    <message>
        <source>Plug the adapter back in and press スタンバイ, or choose another port.</source>
        <translation>アダプターをつなぎ直して「スタンバイ」を押すか、別のポートを選んで下さい。</translation>
    </message>
    <message>
        <source>Device:</source>
        <translation>デバイス:</translation>
    </message>
    <message>
        <source>Reason:</source>
        <translation>理由:</translation>
    </message>
    <message>
        <source>Remedy:</source>
        <translation>対処:</translation>
    </message>
    <message>
        <source>Details:</source>
        <translation>詳細:</translation>
    </message>
    <message>
        <source>Choose a port…</source>
        <translation>ポートを選ぶ…</translation>
    </message>
    <message>
        <source>Kinewipe lost the connection to the unit.</source>
        <translation>Kinewipe はユニットとの接続を失いました。</translation>
    </message>
    <message>
        <source>Kinewipe cannot reach the unit: the serial port did not open.</source>
        <translation>Kinewipe はユニットに届きません。シリアルポートが開きませんでした。</translation>
    </message>
    <message>
        <source>Kinewipe: the connection to the serial server was lost</source>
        <translation>Kinewipe: シリアルサーバーとの接続が切れました</translation>
    </message>
    <message>
        <source>Kinewipe: cannot connect to the serial server</source>
        <translation>Kinewipe: シリアルサーバーに接続できません</translation>
    </message>
    <message>
        <source>Kinewipe cannot reach the unit: the connection to the serial server could not be made.</source>
        <translation>Kinewipe はユニットに届きません。シリアルサーバーに接続できませんでした。</translation>
    </message>
    <message>
        <source>It is a device, but not a serial port.</source>
        <translation>デバイスですが、シリアルポートではありません。</translation>
    </message>
    <message>
        <source>It is a terminal of this computer&apos;s own (the one this program runs in, the console), not a serial port.</source>
        <translation>このコンピューター自身の端末（このプログラムが動いている端末、コンソール）です。シリアルポートではありません。</translation>
    </message>
    <message>
        <source>Only root can open it, as it belongs to root&apos;s group. A udev rule such as `%1` in /etc/udev/rules.d/60-kinewipe.rules gives it to the serial ports&apos; usual group &apos;%2&apos;; then replug the adapter, run `sudo usermod -aG %2 $USER` and log in again.</source>
        <translation>root のグループのデバイスなので、root しか開けません。/etc/udev/rules.d/60-kinewipe.rules に `%1` のような udev ルールを書くと、シリアルポートのいつものグループ「%2」のものになります。それからアダプターをつなぎ直し、`sudo usermod -aG %2 $USER` を実行して、ログインし直して下さい。</translation>
    </message>
    <message>
        <source>Add your user to the group &apos;%1&apos; with `sudo usermod -aG %1 $USER`, then log in again.</source>
        <translation>`sudo usermod -aG %1 $USER` でユーザーをグループ「%1」に加えてから、ログインし直して下さい。</translation>
    </message>
    <message>
        <source>There is no such host, or the address is not written as tcp://HOST:PORT or rfc2217://HOST:PORT.</source>
        <translation>そのホストはありません。またはアドレスが tcp://HOST:PORT か rfc2217://HOST:PORT の形で書かれていません。</translation>
    </message>
    <message>
        <source>Check the address and press スタンバイ, or choose another port.</source>
        <translation>アドレスを確かめて「スタンバイ」を押すか、別のポートを選んで下さい。</translation>
    </message>
    <message>
        <source>The server refused the connection: nothing listens on that port.</source>
        <translation>サーバーが接続を断りました。そのポート番号で待っているものがありません。</translation>
    </message>
    <message>
        <source>Start the serial server or check the port number, then press スタンバイ.</source>
        <translation>シリアルサーバーを起動するか、ポート番号を確かめてから「スタンバイ」を押して下さい。</translation>
    </message>
    <message>
        <source>The server did not answer: the connection could not be made in time.</source>
        <translation>サーバーが応答しません。時間内に接続できませんでした。</translation>
    </message>
    <message>
        <source>Check that the server is on and the network reaches it, then press スタンバイ.</source>
        <translation>サーバーの電源が入っていて、ネットワークから届くことを確かめてから「スタンバイ」を押して下さい。</translation>
    </message>
    <message>
        <source>The connection was lost: the adapter was unplugged, or the device hung up.</source>
        <translation>接続が切れました。アダプターが抜かれたか、デバイスが回線を切りました。</translation>
    </message>
    <message>
        <source>The connection was lost: the server closed it, or the network broke.</source>
        <translation>接続が切れました。サーバーが接続を閉じたか、ネットワークが途切れました。</translation>
    </message>
    <message>
        <source>The connection was lost: the far end closed the line.</source>
        <translation>接続が切れました。相手側が回線を閉じました。</translation>
    </message>
    <message>
        <source>Press STOP! to end the waiting run, then スタンバイ to connect again; or choose another port.</source>
        <translation>「STOP!」で待っているワイプを終わらせてから「スタンバイ」を押してつなぎ直すか、別のポートを選んで下さい。</translation>
    </message>
    <message>
        <source>Press スタンバイ to connect again, or choose another port.</source>
        <translation>「スタンバイ」を押してつなぎ直すか、別のポートを選んで下さい。</translation>
    </message>
    <message>
        <source>The server does not speak Telnet as RFC 2217 asks: it keeps negotiating instead of passing data.</source>
        <translation>サーバーは RFC 2217 の決まりどおりに Telnet を話しません。データを通さず、オプションの交渉を続けています。</translation>
    </message>
    <message>
        <source>Press STOP! to end the waiting run. Check that the server&apos;s port is an RFC 2217 (Telnet) one, or use tcp:// for a raw one; then press スタンバイ.</source>
        <translation>「STOP!」で待っているワイプを終わらせて下さい。サーバーのポートが RFC 2217（Telnet）のものか確かめるか、生のストリームなら tcp:// を使ってから「スタンバイ」を押して下さい。</translation>
    </message>
    <message>
        <source>Check that the server&apos;s port is an RFC 2217 (Telnet) one, or use tcp:// for a raw one; then press スタンバイ.</source>
        <translation>サーバーのポートが RFC 2217（Telnet）のものか確かめるか、生のストリームなら tcp:// を使ってから「スタンバイ」を押して下さい。</translation>
    </message>
    <message>
        <source>kinewipe --list-ports shows the serial ports</source>
        <translation>kinewipe --list-ports でシリアルポートの一覧が出ます</translation>
    </message>
    <message>
        <source>press STOP!, then スタンバイ to connect again</source>
        <translation>「STOP!」のあと「スタンバイ」を押すとつなぎ直します</translation>
    </message>
    <message>
        <source>press STOP!, then スタンバイ to open it again</source>
        <translation>「STOP!」のあと「スタンバイ」を押すと開き直します</translation>
    </message>
    <message>
        <source>press スタンバイ to connect again</source>
        <translation>「スタンバイ」を押すとつなぎ直します</translation>
    </message>
    <message>
        <source>press スタンバイ to open it again</source>
        <translation>「スタンバイ」を押すと開き直します</translation>
    </message>
    <message>
        <source>cannot open %1: no such device (%2; choose one with --port)</source>
        <translation>%1 を開けません: そのデバイスはありません（%2。--port で選んで下さい）</translation>
    </message>
    <message>
        <source>%1 is a device but not a serial port; not opening it (%2)</source>
        <translation>%1 はデバイスですが、シリアルポートではないので開きません（%2）</translation>
    </message>
    <message>
        <source>%1 is a folder, not a serial device; not opening it (%2)</source>
        <translation>%1 はフォルダーで、シリアルデバイスではないので開きません（%2）</translation>
    </message>
    <message>
        <source>%1 is a regular file, not a serial device; not opening it (%2)</source>
        <translation>%1 は普通のファイルで、シリアルデバイスではないので開きません（%2）</translation>
    </message>
    <message>
        <source>%1 is a terminal of this computer&apos;s own (the one this program runs in, the console), not a serial port; not opening it (%2)</source>
        <translation>%1 はこのコンピューター自身の端末（このプログラムが動いている端末、コンソール）で、シリアルポートではないので開きません（%2）</translation>
    </message>
    <message>
        <source>cannot open %1: the device is busy (another program holds it; close that program, then press スタンバイ)</source>
        <translation>%1 を開けません: デバイスは使用中です（別のプログラムが使っています。そのプログラムを終了してから「スタンバイ」を押して下さい）</translation>
    </message>
    <message>
        <source>cannot open %1: permission denied. %2</source>
        <translation>%1 を開けません: 許可がありません。%2</translation>
    </message>
    <message>
        <source>cannot connect to %1: no such host, or no address of the form tcp://HOST:PORT or rfc2217://HOST:PORT; %2</source>
        <translation>%1 に接続できません: そのホストはないか、tcp://HOST:PORT か rfc2217://HOST:PORT の形のアドレスではありません。%2</translation>
    </message>
    <message>
        <source>cannot connect to %1: the connection was refused (does a serial server listen on that port?); %2</source>
        <translation>%1 に接続できません: 接続を断られました（そのポートでシリアルサーバーが待っていますか）。%2</translation>
    </message>
    <message>
        <source>cannot connect to %1: no answer (is the server on, and does the network reach it?); %2</source>
        <translation>%1 に接続できません: 応答がありません（サーバーの電源は入っていますか、ネットワークから届きますか）。%2</translation>
    </message>
    <message>
        <source>lost the connection to %1 (unplugged, or the device hung up); %2</source>
        <translation>%1 との接続が切れました（抜かれたか、デバイスが回線を切りました）。%2</translation>
    </message>
    <message>
        <source>lost the connection to %1 (the server closed it, or the network broke); %2</source>
        <translation>%1 との接続が切れました（サーバーが閉じたか、ネットワークが途切れました）。%2</translation>
    </message>
    <message>
        <source>lost the connection to %1 (the far end closed the line); %2</source>
        <translation>%1 との接続が切れました（相手側が回線を閉じました）。%2</translation>
    </message>
    <message>
        <source>lost the connection to %1 (the server keeps negotiating Telnet options instead of passing data: is it an RFC 2217 port?); %2</source>
        <translation>%1 との接続を切りました（サーバーがデータを通さず Telnet のオプションの交渉を続けます。RFC 2217 のポートですか）。%2</translation>
    </message>
</context>
<context>
    <name>ui::PortSettings</name>
    <message>
        <source>Name the serial device, for example /dev/ttyUSB0.</source>
        <translation>シリアルデバイスを指定して下さい。例: /dev/ttyUSB0</translation>
    </message>
    <message>
        <source>A port&apos;s name has no spaces or control characters.</source>
        <translation>ポートの名前に空白や制御文字は入りません。</translation>
    </message>
    <message>
        <source>A unit on the network is named tcp://HOST:PORT or rfc2217://HOST:PORT.</source>
        <translation>ネットワークの先のユニットは tcp://ホスト:ポート か rfc2217://ホスト:ポート で指定します。</translation>
    </message>
    <message>
        <source>Give the device&apos;s whole path, for example /dev/ttyUSB0, or COM1, or tcp://HOST:PORT.</source>
        <translation>デバイスのパスを / から書いて下さい。例: /dev/ttyUSB0、COM1、tcp://ホスト:ポート</translation>
    </message>
</context>
</TS>
